#pragma once

// The PC's view of the wire, written for the tests from the packet tables and kept apart from
// the sign's own framing code, so that a framing mistake cannot pass by being made twice.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>

namespace simwire {

struct THeader {
    uint8_t tag = 0x42;
    uint8_t address = 1;
    uint8_t seq = 0;
    uint8_t flags = 0;
    uint8_t group = 0;
    uint8_t level = 3;
    uint32_t id = 0;
};

// framing 1: 8-byte header and additive checksum (levels 0 and 1); framing 3: 24-byte header
// with header CRC and CRC-16 checksum.
QByteArray packet(int framing, const THeader &header, QByteArrayView payload);

struct TPacket {
    THeader header;
    QByteArray payload;
    bool checksumOk = false;
};

// The sign's output split into packets and the raw bytes outside them.
struct TStream {
    QList<TPacket> packets;
    QByteArray raw;
};
TStream split(int framing, QByteArrayView bytes);

QByteArray le32(uint32_t value);
uint32_t readLe32(QByteArrayView bytes, qsizetype at);

// A request payload: code, transaction id, body.
QByteArray request(char code, uint32_t transactionId, QByteArrayView body = {});
// A level-3 request packet in request mode (flag 0x40).
QByteArray requestPacket(char code, uint32_t transactionId, QByteArrayView body, uint32_t packetId,
                         uint8_t address = 1);

// The 28-byte file header: name, attribute, time stamp, size.
QByteArray fileHeader(QByteArrayView name, uint32_t size, uint8_t attr = 0,
                      QByteArrayView time = QByteArrayView("\x01\x02\x03\x04\x05", 5));
QByteArray name12(QByteArrayView name);

} // namespace simwire
