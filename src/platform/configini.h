#pragma once

#include <QString>
#include <QStringList>

namespace sg {

// config.ini with private-profile rules: sections and keys compare without regard to case,
// the value is what follows the first "=", trimmed, without escapes. Values are looked up
// first in the user's file, then in config.ini beside the program (read-only defaults);
// writes go to the user's file. Files are read at each call, so edits take effect at once.
class TConfigIni {
public:
    // The user's file and the program's file, in lookup order.
    explicit TConfigIni(QStringList files);
    // $XDG_CONFIG_HOME/Orvane/Kor2006 LED Center/config.ini, then <program folder>/config.ini.
    static TConfigIni standard();

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    int readInt(const QString &section, const QString &key, int fallback) const;
    // Replaces or adds the key in the user's file, atomically. Returns false on failure.
    bool writeString(const QString &section, const QString &key, const QString &value) const;

private:
    QStringList m_files;
};

} // namespace sg
