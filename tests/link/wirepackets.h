#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace sg::test {

// The sign's view of the VAV framing, written from the packet tables apart from the link's
// own code, so that a framing mistake cannot hide by being made on both sides.
struct TWirePacket {
    int level = 3; // header width and checksum kind: 8 bytes and a sum below 2, else 24 and CRCs
    uint8_t tag = 0x42;
    uint8_t address = 1;
    uint8_t seq = 0;
    uint8_t flags = 0;
    uint8_t group = 0;
    uint8_t protocol = 3;
    uint32_t id = 0;
    QByteArray payload;

    bool isControl() const { return (flags & 0x10) != 0; }
};

// A packet as it goes on the wire. damageHeaderCrc and damageChecksum spoil those fields.
QByteArray encodePacket(const TWirePacket &packet, bool damageHeaderCrc = false,
                        bool damageChecksum = false);
QByteArray controlBytes(uint8_t code); // a raw control code as levels 0 and 1 send it

// What the link wrote: packets, and the bytes between them (raw control codes).
struct TWireItem {
    bool isPacket = false;
    TWirePacket packet;
    uint8_t raw = 0;
};
QList<TWireItem> decodeStream(const QByteArray &bytes, int level);
QList<TWirePacket> packetsIn(const QByteArray &bytes, int level);

QByteArray u32le(uint32_t value);

} // namespace sg::test
