#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <map>

namespace sg::sim {

struct TStoredFile {
    QByteArray name; // a plain name (see TSimFileStore::plainName)
    uint8_t attr = 0;
    std::array<uint8_t, 5> time{}; // the packed time stamp as the PC sent it
    QByteArray data;
};

// The sign's file store: in memory, or kept in a folder where every file is saved atomically
// under its plain name, with an index of attributes and time stamps beside them.
class TSimFileStore {
public:
    static constexpr qsizetype kCapacity = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxFiles = 1024;
    static constexpr qsizetype kMaxNameSize = 12;

    TSimFileStore() = default;
    // Creates the folder if needed and loads the files its index lists; sg::Exception when the
    // folder cannot be used.
    explicit TSimFileStore(const QString &dir);

    // The plain file name that a name field from the line stands for: the bytes before the
    // first NUL, reduced to what follows the last "/" or "\". Empty when nothing usable is left:
    // "", ".", "..", a control character, more than 12 bytes.
    static QByteArray plainName(QByteArrayView field);

    const TStoredFile *find(const QByteArray &name) const;
    // Whether a file of this size fits, counting the room a file of that name would free.
    bool fits(const QByteArray &name, qint64 size) const;
    // Adds the file or replaces the one of the same name; false when it does not fit or could
    // not be saved.
    bool put(TStoredFile file);

    qsizetype usedBytes() const { return m_used; }
    qsizetype fileCount() const { return qsizetype(m_files.size()); }

private:
    QString diskPath(const QByteArray &name) const;
    bool saveIndex() const;
    void load();

    QString m_dir;
    std::map<QByteArray, TStoredFile> m_files;
    qsizetype m_used = 0;
};

} // namespace sg::sim
