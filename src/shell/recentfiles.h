#pragma once

#include <QString>
#include <QStringList>

namespace sg {

class TSettingsStore;

// The recent-file list under "FileList": "Count" (0..20) and "File01".."File20", newest
// first.
class TRecentFiles {
public:
    static constexpr int kMaxCount = 20;

    explicit TRecentFiles(TSettingsStore &store);

    QStringList entries() const;
    // Puts path first. A path already listed moves up from its slot; a new one grows the
    // list, the oldest entry falling off at 20.
    void add(const QString &path);

    // The menu caption of entry index (from 0): "&" index " " path, the path's own "&"
    // doubled so that it shows as typed.
    static QString caption(int index, const QString &path);

private:
    int count() const;
    static QString slotKey(int slot);

    TSettingsStore &m_store;
};

} // namespace sg
