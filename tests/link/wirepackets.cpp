/*
 * Builds packets as the sign would send them and takes apart what the link wrote. encodePacket
 * puts the marker, a two-byte length, the header, the payload and a checksum in a row;
 * decodeStream walks the same layout backwards into fields. The level has to be the same on both
 * sides, because it sets the header width and the kind of checksum.
 */
#include "wirepackets.h"

#include "base/crc.h"

namespace sg::test {
namespace {

int headerWidth(int level)
{
    return level < 2 ? 8 : 24;
}

// Below level 2 this is the inverted 16-bit sum of the bytes: 01 02 adds up to 3 and gives 0xFFFC.
// The uint8_t cast makes bytes above 0x7F count as positive.
uint16_t packetChecksum(int level, QByteArrayView headerAndPayload)
{
    if (level >= 2)
        return TCRC16::of(headerAndPayload);
    uint16_t sum = 0;
    for (char c : headerAndPayload)
        sum = uint16_t(sum + uint8_t(c));
    return uint16_t(~sum);
}

void appendU16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

} // namespace

QByteArray u32le(uint32_t value)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray encodePacket(const TWirePacket &p, bool damageHeaderCrc, bool damageChecksum)
{
    const int width = headerWidth(p.level);
    QByteArray header(24, '\0');
    header[0] = char(p.tag);
    header[1] = char(p.address);
    header[2] = char(p.seq);
    header[3] = char(p.flags);
    header[4] = char(p.group);
    header[5] = char(p.protocol);
    QByteArray length;
    // The length covers header and payload but not the seven bytes before them or the checksum
    // after them. A level 3 packet with one payload byte has length 25 and takes 34 bytes. Header
    // and payload together must fit in 16 bits.
    appendU16(length, uint16_t(width + p.payload.size()));
    if (p.level >= 2) {
        header.replace(8, 4, u32le(p.id));
        // The header CRC covers the length and the first 14 header bytes, so the id has to be in
        // place before this line.
        uint16_t crc = TCRC16::of(length + header.left(14));
        if (damageHeaderCrc)
            crc ^= 0x0100;
        header[14] = char(crc & 0xFF);
        header[15] = char(crc >> 8);
    }
    header.truncate(width);
    // Computed after any damage to the header CRC, so a packet spoilt there still has a matching
    // checksum and fails on the header alone.
    uint16_t sum = packetChecksum(p.level, header + p.payload);
    if (damageChecksum)
        sum ^= 0x0001;
    QByteArray out = QByteArray("$VAV>") + length + header + p.payload;
    appendU16(out, sum);
    return out;
}

QByteArray controlBytes(uint8_t code)
{
    return QByteArray(3, char(code));
}

// Checksums are skipped over without being compared, so a damaged packet is still listed as a
// packet.
QList<TWireItem> decodeStream(const QByteArray &bytes, int level)
{
    const int width = headerWidth(level);
    QList<TWireItem> items;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (bytes.mid(i, 5) == "$VAV>" && i + 7 <= bytes.size()) {
            const int length = uint8_t(bytes[i + 5]) | (uint8_t(bytes[i + 6]) << 8);
            const qsizetype end = i + 7 + length + 2;
            // A length too small for the header, or a packet cut off by the end of the data, is
            // not taken as a packet. Its bytes then come out one by one as raw items, starting
            // with the marker.
            if (length >= width && end <= bytes.size()) {
                const QByteArray header = bytes.mid(i + 7, width);
                TWireItem item;
                item.isPacket = true;
                TWirePacket &p = item.packet;
                p.level = level;
                p.tag = uint8_t(header[0]);
                p.address = uint8_t(header[1]);
                p.seq = uint8_t(header[2]);
                p.flags = uint8_t(header[3]);
                p.group = uint8_t(header[4]);
                p.protocol = uint8_t(header[5]);
                if (level >= 2)
                    for (int b = 0; b < 4; ++b)
                        p.id |= uint32_t(uint8_t(header[8 + b])) << (8 * b);
                p.payload = bytes.mid(i + 7 + width, length - width);
                items.append(item);
                i = end;
                continue;
            }
        }
        TWireItem raw;
        raw.raw = uint8_t(bytes[i]);
        items.append(raw);
        ++i;
    }
    return items;
}

QList<TWirePacket> packetsIn(const QByteArray &bytes, int level)
{
    QList<TWirePacket> packets;
    for (const TWireItem &item : decodeStream(bytes, level))
        if (item.isPacket)
            packets.append(item.packet);
    return packets;
}

} // namespace sg::test
