#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace sg::sim {

struct TStoredFile {
    QByteArray name; // a plain name (see TSimFileStore::plainName)
    uint8_t attr = 0;
    std::array<uint8_t, 5> time{}; // the packed time stamp as the PC sent it
    QByteArray data;
    uint32_t crc = 0; // CRC-32 of data; the store sets it
};

// The sign's file store: in memory, or kept in a folder where every file is saved atomically
// under its plain name, with an index of attributes and time stamps beside them.
class TSimFileStore {
public:
    static constexpr qsizetype kCapacity = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxFiles = 1024;
    static constexpr qsizetype kMaxNameSize = 12;
    static constexpr qsizetype kBrightnessSize = 146;

    TSimFileStore() = default;
    // Creates the folder if needed and loads the files its index lists; sg::Exception when the
    // folder cannot be used.
    explicit TSimFileStore(const QString &dir);

    // The plain file name that a name field from the line stands for: the bytes before the
    // first NUL, reduced to what follows the last "/" or "\". Empty when nothing usable is left:
    // "", ".", "..", a control character, more than 12 bytes.
    static QByteArray plainName(QByteArrayView field);
    // A plain name that may name a stored file: names beginning with "$" are command channels.
    static bool isFileName(const QByteArray &name);

    const TStoredFile *find(const QByteArray &name) const;
    // Every file, in name order.
    std::vector<const TStoredFile *> files() const;
    // Whether a file of this size fits, counting the room a file of that name would free.
    bool fits(const QByteArray &name, qint64 size) const;
    // Adds the file or replaces the one of the same name; false when it does not fit or could
    // not be saved.
    bool put(TStoredFile file);
    // False when there is no such file or the folder could not be updated.
    bool remove(const QByteArray &name);
    // Renames a file to a free file name; false when the old name is missing, the new one is
    // taken or not a file name, or the folder could not be updated.
    bool rename(const QByteArray &oldName, const QByteArray &newName);

    // The sign's brightness settings block, kept beside the files.
    const QByteArray &brightness() const { return m_brightness; }
    // False when the folder could not be updated (the block is then left as it was).
    bool setBrightness(const QByteArray &block);

    qsizetype usedBytes() const { return m_used; }
    qsizetype freeBytes() const { return kCapacity - m_used; }
    qsizetype fileCount() const { return qsizetype(m_files.size()); }

private:
    QString diskPath(const QByteArray &name) const;
    bool saveIndex() const;
    void removeFromDisk(const QByteArray &name) const;
    void load();
    void loadBrightness();
    static QByteArray defaultBrightness();

    QString m_dir;
    std::map<QByteArray, TStoredFile> m_files;
    qsizetype m_used = 0;
    QByteArray m_brightness = defaultBrightness();
};

// The 28-byte file header of a stored file, as a directory record or an open reply carries it.
QByteArray fileHeader(const TStoredFile &file);

// What the PC announces in the first 24 bytes of a file header it sends: the file (no data
// yet) and the size of the data to come.
struct TAnnouncedFile {
    TStoredFile file;
    uint32_t size = 0;
};
// Raises sg::Exception when the header is shorter than 24 bytes.
TAnnouncedFile readAnnouncedFile(QByteArrayView header);

} // namespace sg::sim
