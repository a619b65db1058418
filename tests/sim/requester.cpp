/*
 * Drives the sign in the harness with level-3 requests and unpacks what comes back. Everything
 * passes through send(), which frames one request and parses the replies; call() insists on a
 * single reply with its own transaction id, and the file operations chain calls by the handle that
 * the open request returned. A non-zero status stops a chain at once. command() joins two such
 * chains, an upload followed by a download.
 */
#include "requester.h"

#include "wire.h"

#include <QtGlobal>

using namespace simwire;

namespace {

// Packet ids differ across requesters too, as the PC's random ids do: a sign takes a packet
// with the id of the one before it for a repeat.
uint32_t nextPacketId()
{
    static uint32_t id = 1000;
    return id++;
}

} // namespace

QList<TReply> TRequester::send(char code, uint32_t transactionId, QByteArrayView body)
{
    THeader h;
    h.address = m_address;
    h.group = m_group;
    h.flags = 0x40;
    h.id = nextPacketId();
    const TStream out = split(3, m_harness.feed(packet(3, h, request(code, transactionId, body))));
    QList<TReply> replies;
    for (const TPacket &p : out.packets) {
        // The payload starts with the transaction id and the status, 4 bytes each, so anything
        // shorter cannot be read or sliced below.
        if (!p.checksumOk || p.payload.size() < 8)
            continue;
        replies.append({readLe32(p.payload, 0), readLe32(p.payload, 4), p.payload.sliced(8),
                        p.header.id, p.header.flags, p.header.address});
    }
    return replies;
}

TReply TRequester::call(char code, QByteArrayView body)
{
    const uint32_t id = m_transactionId++;
    const QList<TReply> replies = send(code, id, body);
    if (replies.size() != 1 || replies[0].transactionId != id) {
        qWarning("request %c: %d replies", code, int(replies.size()));
        // 0xDEAD is non-zero, so callers that test the status take a lost or doubled reply for a
        // refusal.
        return {id, 0xDEAD, {}, 0, 0, 0};
    }
    return replies[0];
}

uint32_t TRequester::create(QByteArrayView name, uint32_t size)
{
    const TReply r = call('E', QByteArray("W") + char(28) + fileHeader(name, size));
    return r.status == 0 ? readLe32(r.body, 0) : 0;
}

uint32_t TRequester::write(uint32_t handle, uint32_t offset, QByteArrayView data)
{
    return call('H', le32(handle) + le32(offset) + le32(uint32_t(data.size())) + data.toByteArray())
        .status;
}

uint32_t TRequester::upload(QByteArrayView name, QByteArrayView data)
{
    const TReply created =
        call('E', QByteArray("W") + char(28) + fileHeader(name, uint32_t(data.size())));
    if (created.status != 0)
        return created.status;
    const uint32_t handle = readLe32(created.body, 0);
    // For 1300 bytes the writes carry 512, 512 and 276; empty data needs no write and goes
    // straight to the close.
    for (qsizetype offset = 0; offset < data.size(); offset += 512) {
        const uint32_t status =
            write(handle, uint32_t(offset),
                  data.sliced(offset, std::min<qsizetype>(512, data.size() - offset)));
        if (status != 0)
            return status;
    }
    return call('F', le32(handle)).status;
}

std::optional<QByteArray> TRequester::download(QByteArrayView name)
{
    const TReply opened = call('E', QByteArray("R") + name12(name));
    if (opened.status != 0 || opened.body.size() < 4 + 1 + 28)
        return std::nullopt;
    const uint32_t handle = readLe32(opened.body, 0);
    // The body holds the handle (4 bytes), one more byte and the 28-byte file header, whose size
    // field is at offset 20.
    const uint32_t size = readLe32(opened.body, 5 + 20);
    QByteArray data;
    while (uint32_t(data.size()) < size) {
        const TReply r = call('G', le32(handle) + le32(uint32_t(data.size())) + le32(512));
        // A count of 0 before the full size is reached would otherwise repeat the same read for
        // ever.
        if (r.status != 0 || r.body.size() < 4 || readLe32(r.body, 0) == 0)
            return std::nullopt;
        data += r.body.sliced(4);
    }
    if (call('F', le32(handle)).status != 0)
        return std::nullopt;
    return data;
}

std::optional<int32_t> TRequester::command(QByteArrayView text)
{
    if (upload("$CMD$", text) != 0)
        return std::nullopt;
    const std::optional<QByteArray> error = download("$ERROR$");
    if (!error || error->size() != 4)
        return std::nullopt;
    return int32_t(readLe32(*error, 0));
}
