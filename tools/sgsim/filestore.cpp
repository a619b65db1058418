#include "filestore.h"

#include "base/codepage.h"
#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace sg::sim {
namespace {

// Longer than any sign file name, so no stored file can take its place.
const QString kIndexName = QStringLiteral("sgsim-store.index");
constexpr qint64 kMaxIndexSize = TSimFileStore::kMaxFiles * 64;

bool saveAtomically(const QString &path, QByteArrayView bytes)
{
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

TSimFileStore::TSimFileStore(const QString &dir) : m_dir(dir)
{
    if (!QDir().mkpath(dir))
        throw Exception(QStringLiteral("Can not use the store folder %1.").arg(dir));
    load();
}

QByteArray TSimFileStore::plainName(QByteArrayView field)
{
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0)
        field = field.first(nul);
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

const TStoredFile *TSimFileStore::find(const QByteArray &name) const
{
    auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : &it->second;
}

bool TSimFileStore::fits(const QByteArray &name, qint64 size) const
{
    const TStoredFile *old = find(name);
    if (!old && fileCount() >= kMaxFiles)
        return false;
    const qint64 freed = old ? old->data.size() : 0;
    return size >= 0 && m_used - freed + size <= kCapacity;
}

QString TSimFileStore::diskPath(const QByteArray &name) const
{
    return m_dir + QLatin1Char('/') + TCodePage::decode(name);
}

bool TSimFileStore::put(TStoredFile file)
{
    if (plainName(file.name) != file.name || !fits(file.name, file.data.size()))
        return false;
    if (!m_dir.isEmpty() && !saveAtomically(diskPath(file.name), file.data))
        return false;
    if (const TStoredFile *old = find(file.name))
        m_used -= old->data.size();
    m_used += file.data.size();
    const QByteArray name = file.name;
    m_files[name] = std::move(file);
    return m_dir.isEmpty() || saveIndex();
}

// One line per file: name in hex, attribute, time stamp in hex.
bool TSimFileStore::saveIndex() const
{
    QByteArray index;
    for (const auto &[name, file] : m_files) {
        index += name.toHex() + ' ' + QByteArray::number(file.attr) + ' ' +
                 QByteArray(reinterpret_cast<const char *>(file.time.data()), 5).toHex() + '\n';
    }
    return saveAtomically(m_dir + QLatin1Char('/') + kIndexName, index);
}

void TSimFileStore::load()
{
    QFile indexFile(m_dir + QLatin1Char('/') + kIndexName);
    if (!indexFile.exists())
        return;
    if (!indexFile.open(QIODevice::ReadOnly) || indexFile.size() > kMaxIndexSize)
        throw Exception(
            QStringLiteral("Can not read the store index %1.").arg(indexFile.fileName()));
    const QList<QByteArray> lines = indexFile.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            continue;
        TStoredFile file;
        file.name = plainName(QByteArray::fromHex(fields[0]));
        bool attrOk = false;
        const uint attr = fields[1].toUInt(&attrOk);
        const QByteArray time = QByteArray::fromHex(fields[2]);
        if (file.name.isEmpty() || file.name.toHex() != fields[0] || !attrOk || attr > 255 ||
            time.size() != 5 || find(file.name) || fileCount() >= kMaxFiles)
            continue;
        file.attr = uint8_t(attr);
        std::copy(time.begin(), time.end(), file.time.begin());
        QFile data(diskPath(file.name));
        const qint64 room = kCapacity - m_used;
        if (!data.open(QIODevice::ReadOnly))
            continue;
        file.data = data.read(room + 1);
        if (file.data.size() > room)
            continue;
        m_used += file.data.size();
        const QByteArray name = file.name;
        m_files[name] = std::move(file);
    }
}

} // namespace sg::sim
