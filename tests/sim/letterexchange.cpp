/*
 * Plays the PC's side of one command at levels 0 and 1, from the packet to the last raw
 * acknowledgement, and turns a broken step into a text that tells which step it was.
 */
#include "letterexchange.h"

#include "wire.h"

using namespace simwire;

namespace {

const QByteArray kAck3 = QByteArray::fromHex("fafafa");
const QByteArray kReady3 = QByteArray::fromHex("f1f1f1");
const QByteArray kReset3 = QByteArray::fromHex("ffffff");

} // namespace

QByteArray commandPacket(int level, QByteArrayView payload, uint8_t seq)
{
    THeader h;
    h.level = uint8_t(level);
    h.seq = seq;
    const QByteArray bytes = packet(1, h, payload);
    return level == 1 ? kReset3 + bytes : bytes;
}

QByteArray exchange(TSignHarness &h, int level, QByteArrayView payload)
{
    QByteArray out = h.feed(commandPacket(level, payload));
    if (level == 1) {
        if (out != kAck3)
            return "<broken: no ack alone>";
        // The ack is put back in front, so from here on both levels show the same bytes: ack, then
        // one packet.
        out = kAck3 + h.feed(kReady3);
    }
    const TStream stream = split(1, out);
    if (stream.raw != kAck3 || stream.packets.size() != 1 || !stream.packets[0].checksumOk)
        return "<broken: no reply>";
    if (h.feed(kAck3) != (level == 1 ? kReady3 : QByteArray()))
        return "<broken: no closing ready>";
    return stream.packets[0].payload;
}
