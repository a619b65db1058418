/*
 * Keeps a limited set of small named files in a map and, when given a folder, mirrors them there.
 * Each change passes the name and capacity checks and updates the running byte total. In a folder,
 * data files are written before the index that lists them and deleted only after the index has
 * dropped them. On start the index alone decides which files are read back, while sizes and
 * checksums are worked out anew from the data. Free functions turn a file's properties into the
 * header used on the line and back.
 */
#include "filestore.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/codepage.h"
#include "base/crc.h"
#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace sg::sim {
namespace {

// Longer than any sign file name, so no stored file can take its place.
const QString kIndexName = QStringLiteral("sgsim-store.index");
const QString kBrightnessName = QStringLiteral("sgsim-brightness.bin");
// A line takes at most 40 bytes: 24 for the name in hex, 3 for the attribute, 10 for the time
// stamp, two spaces and a line end. 64 a file therefore leaves room to spare.
constexpr qint64 kMaxIndexSize = TSimFileStore::kMaxFiles * 64;

bool saveAtomically(const QString &path, QByteArrayView bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure on the
    // way leaves the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QByteArray fileHeader(const TStoredFile &file)
{
    QByteArray out;
    TByteWriter w(out);
    // The fields add up to 12 + 1 + 5 + 2 + 4 + 4 = 28 bytes. A shorter name is filled with zeros:
    // 5 bytes of name get 7 zeros.
    w.bytes(file.name.first(std::min<qsizetype>(file.name.size(), TSimFileStore::kMaxNameSize)));
    w.zeros(TSimFileStore::kMaxNameSize - out.size());
    w.u8(file.attr);
    w.bytes(QByteArrayView(reinterpret_cast<const char *>(file.time.data()), 5));
    w.zeros(2);
    w.u32(uint32_t(file.data.size()));
    w.u32(file.crc);
    return out;
}

TAnnouncedFile readAnnouncedFile(QByteArrayView header)
{
    TByteReader r(header);
    TAnnouncedFile out;
    // Follows the field order of fileHeader() but stops before the checksum, which put() works out
    // from the data that arrives. A name that is not usable comes out empty and is left to the
    // caller to refuse.
    out.file.name = TSimFileStore::plainName(r.bytes(TSimFileStore::kMaxNameSize));
    out.file.attr = r.u8();
    const QByteArrayView time = r.bytes(qsizetype(out.file.time.size()));
    std::copy(time.begin(), time.end(), out.file.time.begin());
    r.skip(2);
    out.size = r.u32();
    return out;
}

TSimFileStore::TSimFileStore(const QString &dir) : m_dir(dir)
{
    if (!QDir().mkpath(dir))
        throw Exception(QStringLiteral("Can not use the store folder %1.").arg(dir));
    load();
    loadBrightness();
}

// Manual mode at full level, automatic range 0 to 255, a luminance of 2000 cd/m².
QByteArray TSimFileStore::defaultBrightness()
{
    QByteArray block(kBrightnessSize, '\0');
    block[31] = char(0x80);
    block[36] = char(255);
    block[48] = 0;
    block[49] = char(255);
    // The high byte comes first: 2000 is stored as 7 and 208, since 7 * 256 + 208 = 2000.
    block[144] = char(2000 >> 8);
    block[145] = char(2000 & 0xFF);
    return block;
}

bool TSimFileStore::setBrightness(const QByteArray &block)
{
    if (block.size() != kBrightnessSize)
        return false;
    // The disk comes first, so the block in memory changes only once it is saved.
    if (!m_dir.isEmpty() && !saveAtomically(m_dir + QLatin1Char('/') + kBrightnessName, block))
        return false;
    m_brightness = block;
    return true;
}

// A block of another size is not this sign's: the defaults stay.
void TSimFileStore::loadBrightness()
{
    QFile file(m_dir + QLatin1Char('/') + kBrightnessName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte more than a block is asked for, so that a longer file shows up as 147 bytes and is
    // refused instead of being cut to fit.
    const QByteArray block = file.read(kBrightnessSize + 1);
    if (block.size() == kBrightnessSize)
        m_brightness = block;
}

QByteArray TSimFileStore::plainName(QByteArrayView field)
{
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0)
        field = field.first(nul);
    // Without a separator both searches give -1 and the whole field stays. A path such as
    // "dir\a.sgt" becomes "a.sgt", and only this last part has to keep to 12 bytes.
    const qsizetype slash = std::max(field.lastIndexOf('/'), field.lastIndexOf('\\'));
    field = field.sliced(slash + 1);
    if (field.isEmpty() || field.size() > kMaxNameSize || field == "." || field == "..")
        return {};
    for (char c : field) {
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
            return {};
    }
    return field.toByteArray();
}

bool TSimFileStore::isFileName(const QByteArray &name)
{
    return !name.isEmpty() && plainName(name) == name && !name.startsWith('$');
}

// The pointer stays good while other files come and go, but not after this file is removed or
// renamed. A put() under the same name changes the content behind it.
const TStoredFile *TSimFileStore::find(const QByteArray &name) const
{
    auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : &it->second;
}

std::vector<const TStoredFile *> TSimFileStore::files() const
{
    std::vector<const TStoredFile *> out;
    out.reserve(m_files.size());
    for (const auto &entry : m_files)
        out.push_back(&entry.second);
    return out;
}

bool TSimFileStore::fits(const QByteArray &name, qint64 size) const
{
    const TStoredFile *old = find(name);
    // The limit on the number of files does not apply to a replacement, which adds no entry.
    if (!old && fileCount() >= kMaxFiles)
        return false;
    // In a full store a file of 100 bytes can be replaced by one of up to 100 bytes, while a new
    // file of even 1 byte is refused.
    const qint64 freed = old ? old->data.size() : 0;
    return size >= 0 && m_used - freed + size <= kCapacity;
}

QString TSimFileStore::diskPath(const QByteArray &name) const
{
    return m_dir + QLatin1Char('/') + TCodePage::decode(name);
}

bool TSimFileStore::put(TStoredFile file)
{
    if (!isFileName(file.name) || !fits(file.name, file.data.size()))
        return false;
    // Set here whatever the caller left in the field, so the checksum matches the data being
    // stored.
    file.crc = TCRC32::of(file.data);
    if (!m_dir.isEmpty() && !saveAtomically(diskPath(file.name), file.data))
        return false;
    // The old size must come off before the entry is overwritten, or the total would count both
    // versions.
    if (const TStoredFile *old = find(file.name))
        m_used -= old->data.size();
    m_used += file.data.size();
    const QByteArray name = file.name;
    m_files[name] = std::move(file);
    return m_dir.isEmpty() || saveIndex();
}

void TSimFileStore::removeFromDisk(const QByteArray &name) const
{
    if (!m_dir.isEmpty())
        QFile::remove(diskPath(name));
}

bool TSimFileStore::remove(const QByteArray &name)
{
    auto it = m_files.find(name);
    if (it == m_files.end())
        return false;
    TStoredFile file = std::move(it->second);
    m_files.erase(it);
    // The index is the truth: a data file it no longer lists is never loaded.
    if (!m_dir.isEmpty() && !saveIndex()) {
        m_files[name] = std::move(file);
        return false;
    }
    // The total is lowered only after the index is saved, so the way back above has no count to
    // restore.
    m_used -= file.data.size();
    removeFromDisk(name);
    return true;
}

bool TSimFileStore::rename(const QByteArray &oldName, const QByteArray &newName)
{
    auto it = m_files.find(oldName);
    // A new name that is already in use is refused, which also covers renaming a file to its own
    // name.
    if (it == m_files.end() || !isFileName(newName) || find(newName))
        return false;
    // The data is written under the new name before the index points to it, so an
    // interruption leaves at most a stray file, never a listed file without its data.
    if (!m_dir.isEmpty() && !saveAtomically(diskPath(newName), it->second.data))
        return false;
    TStoredFile file = std::move(it->second);
    m_files.erase(it);
    file.name = newName;
    m_files[newName] = std::move(file);
    // Without a saved index the file goes back under its old name and the new copy is deleted. The
    // old data file is still in place at this point, and the byte total never changed.
    if (!m_dir.isEmpty() && !saveIndex()) {
        TStoredFile back = std::move(m_files[newName]);
        m_files.erase(newName);
        back.name = oldName;
        m_files[oldName] = std::move(back);
        removeFromDisk(newName);
        return false;
    }
    removeFromDisk(oldName);
    return true;
}

// One line per file: name in hex, attribute, time stamp in hex.
bool TSimFileStore::saveIndex() const
{
    QByteArray index;
    for (const auto &[name, file] : m_files) {
        // Hex keeps spaces and line ends out of the name, so load() can split at them. "a.sgt"
        // with attribute 0 and an empty time stamp gives "612e736774 0 0000000000".
        index += name.toHex() + ' ' + QByteArray::number(file.attr) + ' ' +
                 QByteArray(reinterpret_cast<const char *>(file.time.data()), 5).toHex() + '\n';
    }
    return saveAtomically(m_dir + QLatin1Char('/') + kIndexName, index);
}

void TSimFileStore::load()
{
    QFile indexFile(m_dir + QLatin1Char('/') + kIndexName);
    // A folder without an index is a new, empty store; files already lying in it are not taken in.
    if (!indexFile.exists())
        return;
    if (!indexFile.open(QIODevice::ReadOnly) || indexFile.size() > kMaxIndexSize)
        throw Exception(
            QStringLiteral("Can not read the store index %1.").arg(indexFile.fileName()));
    const QList<QByteArray> lines = indexFile.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // Also passes over the empty piece after the last line end. A damaged line costs only its
        // own file, not the whole store.
        if (fields.size() != 3)
            continue;
        TStoredFile file;
        file.name = plainName(QByteArray::fromHex(fields[0]));
        bool attrOk = false;
        const uint attr = fields[1].toUInt(&attrOk);
        const QByteArray time = QByteArray::fromHex(fields[2]);
        // fromHex() skips characters that are not hex digits, so the name is turned back into hex
        // and compared. This refuses lines that saveIndex() would not have written, as well as
        // second entries for a name.
        if (!isFileName(file.name) || file.name.toHex() != fields[0] || !attrOk || attr > 255 ||
            time.size() != 5 || find(file.name) || fileCount() >= kMaxFiles)
            continue;
        file.attr = uint8_t(attr);
        std::copy(time.begin(), time.end(), file.time.begin());
        QFile data(diskPath(file.name));
        const qint64 room = kCapacity - m_used;
        if (!data.open(QIODevice::ReadOnly))
            continue;
        // Reading one byte past the free room is enough to tell that a file is too large, without
        // loading all of it.
        file.data = data.read(room + 1);
        if (file.data.size() > room)
            continue;
        file.crc = TCRC32::of(file.data);
        m_used += file.data.size();
        const QByteArray name = file.name;
        m_files[name] = std::move(file);
    }
}

} // namespace sg::sim
