#pragma once

#include <QString>

namespace sg {

// The user's default applications, [Default Applications] of $XDG_CONFIG_HOME/mimeapps.list.
class TMimeApps {
public:
    explicit TMimeApps(QString filePath);
    static QString userFilePath();

    // The desktop ids listed as the default for mimeType; empty when none.
    QString defaultFor(const QString &mimeType) const;
    // Makes desktopId the default for mimeType only when it has none yet.
    bool setDefaultIfUnset(const QString &mimeType, const QString &desktopId);
    // Takes desktopId off mimeType's defaults only when it is the first, the default in use.
    bool removeDefaultIf(const QString &mimeType, const QString &desktopId);

private:
    QString m_filePath;
};

} // namespace sg
