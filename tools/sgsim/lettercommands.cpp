#include "lettercommands.h"

#include "filerequests.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg::sim {
namespace {

constexpr qsizetype kNameSize = 12;
constexpr uint8_t kUploadOk = 1;
constexpr uint8_t kUploadFailed = 0;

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

void TLetterCommands::feed(QByteArrayView bytes)
{
    switch (m_letter) {
    case '2': {
        m_head += bytes.first(std::min(bytes.size(), kNameSize - m_head.size()));
        if (m_head.size() < kNameSize)
            return;
        const QByteArray name = TSimFileStore::plainName(m_head);
        const TStoredFile *file = name.isEmpty() ? nullptr : m_store.find(name);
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
        return;
    }
    case '3':
        feedUpload(bytes);
        return;
    default:
        m_active = false;
        return;
    }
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
    TByteReader header(QByteArrayView(m_head).sliced(1));
    m_file.name = TSimFileStore::plainName(header.bytes(12));
    m_file.attr = header.u8();
    const QByteArrayView time = header.bytes(5);
    std::copy(time.begin(), time.end(), m_file.time.begin());
    header.skip(2);
    m_remaining = header.u32();
    // A file that cannot be kept is still read to its end, so the next command is found.
    m_keep = !m_file.name.isEmpty() && m_store.fits(m_file.name, m_remaining);
    if (m_keep)
        m_file.data.reserve(qsizetype(m_remaining));
    if (m_remaining == 0)
        finishUpload();
}

void TLetterCommands::finishUpload()
{
    const bool stored = m_keep && m_store.put(std::move(m_file));
    m_file = {};
    reply(QByteArray(1, char(stored ? kUploadOk : kUploadFailed)));
}

} // namespace sg::sim
