#include "lettercommands.h"

#include "filerequests.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg::sim {
namespace {

constexpr qsizetype kNameSize = 12;
constexpr uint8_t kUploadOk = 1;
constexpr uint8_t kUploadFailed = 0;
constexpr qsizetype kClockBytes = 8;

} // namespace

void TLetterCommands::start(QByteArrayView payload)
{
    abandon();
    m_active = true;
    m_letter = uint8_t(payload[0]);
    feed(payload.sliced(1));
}

void TLetterCommands::append(QByteArrayView payload)
{
    if (m_active)
        feed(payload);
}

void TLetterCommands::abandon()
{
    m_active = false;
    m_head.clear();
    m_headDone = false;
    m_keep = false;
    m_remaining = 0;
    m_file = {};
    m_reply.reset();
}

std::optional<QByteArray> TLetterCommands::takeReply()
{
    std::optional<QByteArray> out = std::move(m_reply);
    m_reply.reset();
    return out;
}

void TLetterCommands::reply(QByteArrayView result)
{
    QByteArray out;
    out += '/';
    out += char(m_letter);
    out += result;
    m_reply = out;
    m_active = false;
}

bool TLetterCommands::gather(QByteArrayView &bytes, qsizetype size)
{
    const qsizetype take = std::min(bytes.size(), std::max<qsizetype>(0, size - m_head.size()));
    m_head += bytes.first(take);
    bytes = bytes.sliced(take);
    return m_head.size() >= size;
}

void TLetterCommands::replyFlag(bool ok)
{
    reply(QByteArray(1, ok ? '\1' : '\0'));
}

void TLetterCommands::feed(QByteArrayView bytes)
{
    TSimFileStore &store = m_device.store();
    switch (m_letter) {
    case '0':
        reply(listing());
        return;
    case '1':
    case '@': {
        QByteArray count;
        TByteWriter(count).u32(
            uint32_t(m_letter == '1' ? store.freeBytes() : TSimFileStore::kCapacity));
        reply(count);
        return;
    }
    case '2':
        if (gather(bytes, kNameSize))
            download();
        return;
    case '3':
        feedUpload(bytes);
        return;
    case '4':
        if (gather(bytes, kNameSize))
            replyFlag(m_device.removeFile(TSimFileStore::plainName(m_head)));
        return;
    case '5':
        if (gather(bytes, 2 * kNameSize)) {
            const QByteArrayView names(m_head);
            replyFlag(m_device.renameFile(TSimFileStore::plainName(names.first(kNameSize)),
                                          TSimFileStore::plainName(names.sliced(kNameSize))));
        }
        return;
    case 'A':
        m_device.clearMemory(QStringLiteral("'A'"));
        replyFlag(true);
        return;
    case 'B':
        if (gather(bytes, kClockBytes))
            setClock();
        return;
    case 'C':
        m_device.note(QStringLiteral("information read ('C')"));
        reply(m_device.infoReport('\n'));
        return;
    case 'D': {
        if (!gather(bytes, 2))
            return;
        const qsizetype length = TByteReader(m_head).u16();
        if (gather(bytes, 2 + length))
            replyFlag(m_device.applyConfig(QByteArrayView(m_head).sliced(2, length)));
        return;
    }
    default:
        m_active = false;
        return;
    }
}

// A malformed time is not answered: the old command has no result to refuse it with.
void TLetterCommands::setClock()
{
    const std::optional<QDateTime> time = TSignClock::parseClockBytes(m_head);
    if (!time) {
        m_device.note(
            QStringLiteral("clock refused ('B' %1)").arg(QString::fromLatin1(m_head.toHex(' '))));
        m_active = false;
        return;
    }
    m_device.setClock(*time, QStringLiteral("'B'"));
    reply({});
}

// File count (16 bits), record size (one byte), then a 28-byte header per file.
QByteArray TLetterCommands::listing() const
{
    const std::vector<const TStoredFile *> files = m_device.store().files();
    QByteArray out;
    TByteWriter w(out);
    w.u16(uint16_t(files.size()));
    w.u8(uint8_t(TSignDevice::kRecordSize));
    for (const TStoredFile *file : files)
        w.bytes(fileHeader(*file));
    return out;
}

void TLetterCommands::download()
{
    const QByteArray name = TSimFileStore::plainName(m_head);
    const TStoredFile *file = name.isEmpty() ? nullptr : m_device.store().find(name);
    if (!file) {
        reply(QByteArray(1, '\0'));
        return;
    }
    QByteArray result;
    TByteWriter w(result);
    w.u8(TFileRequests::kHeaderSize);
    w.bytes(fileHeader(*file));
    w.bytes(file->data);
    reply(result);
}

// '3', header length (one byte), header (size at offset 20), then the data.
void TLetterCommands::feedUpload(QByteArrayView bytes)
{
    while (m_active && !m_headDone && !bytes.isEmpty()) {
        const qsizetype need = m_head.isEmpty() ? 1 : 1 + uint8_t(m_head[0]) - m_head.size();
        const qsizetype take = std::min(need, bytes.size());
        m_head += bytes.first(take);
        bytes = bytes.sliced(take);
        if (m_head.size() == 1 + uint8_t(m_head[0]))
            beginUploadData();
    }
    if (!m_active || !m_headDone)
        return;
    const qsizetype take = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
    if (m_keep)
        m_file.data += bytes.first(take);
    m_remaining -= take;
    if (m_remaining == 0)
        finishUpload();
}

void TLetterCommands::beginUploadData()
{
    m_headDone = true;
    if (m_head.size() < 1 + 24) {
        reply(QByteArray(1, char(kUploadFailed))); // no room for the size: the data cannot be told
        return;
    }
    TAnnouncedFile announced = readAnnouncedFile(QByteArrayView(m_head).sliced(1));
    m_file = std::move(announced.file);
    m_remaining = announced.size;
    // A file that cannot be kept is still read to its end, so the next command is found.
    m_keep =
        TSimFileStore::isFileName(m_file.name) && m_device.store().fits(m_file.name, m_remaining);
    if (m_keep)
        m_file.data.reserve(qsizetype(m_remaining));
    if (m_remaining == 0)
        finishUpload();
}

void TLetterCommands::finishUpload()
{
    const bool stored = m_keep && m_device.storeFile(std::move(m_file));
    m_file = {};
    reply(QByteArray(1, char(stored ? kUploadOk : kUploadFailed)));
}

} // namespace sg::sim
