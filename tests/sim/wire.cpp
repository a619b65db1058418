/*
 * Builds packets as the PC sends them and splits a byte stream back into packets, for framings 1
 * and 3. packet() and split() rely on the same header sizes, little-endian helpers and checksum(),
 * so a change to the layout has to be made in both. The remaining functions build payloads to be
 * wrapped by packet(). No state is kept between calls.
 */
#include "wire.h"

#include "base/crc.h"

namespace simwire {
namespace {

void put16(QByteArray &out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// The casts to uint8_t stop a byte such as 0xFF from being sign-extended. The caller must make
// sure that at + 1 is inside the view.
uint16_t get16(QByteArrayView b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint16_t checksum(int framing, QByteArrayView body)
{
    if (framing == 3)
        return sg::TCRC16::of(body);
    // The additive form is the inverted low 16 bits of the sum: bytes 01 and 02 add up to 3 and
    // give 0xFFFC.
    unsigned sum = 0;
    for (char c : body)
        sum += uint8_t(c);
    return uint16_t((sum & 0xFFFF) ^ 0xFFFF);
}

} // namespace

QByteArray le32(uint32_t value)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

uint32_t readLe32(QByteArrayView b, qsizetype at)
{
    return uint32_t(get16(b, at)) | (uint32_t(get16(b, at + 2)) << 16);
}

QByteArray packet(int framing, const THeader &h, QByteArrayView payload)
{
    const int headerSize = framing == 3 ? 24 : 8;
    // The length counts header and payload but not the sync mark, the length field or the
    // checksum; an 11-byte payload in framing 1 gives 19. The sum has to fit 16 bits.
    const auto length = uint16_t(headerSize + payload.size());
    QByteArray header;
    header += char(h.tag);
    header += char(h.address);
    header += char(h.seq);
    header += char(h.flags);
    header += char(h.group);
    header += char(h.level);
    header += QByteArray(2, '\0');
    if (framing == 3) {
        header += le32(h.id);
        header += QByteArray(2, '\0');
        // The header CRC covers the length field and the first 14 header bytes, although the
        // length is sent ahead of the header. With the 2 CRC bytes and 8 zeros the header reaches
        // 24.
        QByteArray covered;
        put16(covered, length);
        covered += header;
        put16(header, sg::TCRC16::of(covered));
        header += QByteArray(8, '\0');
    }
    QByteArray out("$VAV>");
    put16(out, length);
    out += header;
    out += payload;
    put16(out, checksum(framing, header + payload.toByteArray()));
    return out;
}

TStream split(int framing, QByteArrayView bytes)
{
    const int headerSize = framing == 3 ? 24 : 8;
    TStream stream;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype sync = bytes.sliced(pos).indexOf(QByteArrayView("$VAV>"));
        // A mark needs 7 bytes, 5 for itself and 2 for the length. With fewer left, the rest
        // counts as raw output.
        if (sync < 0 || pos + sync + 7 > bytes.size()) {
            stream.raw += bytes.sliced(pos);
            break;
        }
        stream.raw += bytes.sliced(pos, sync);
        pos += sync + 5;
        const uint16_t length = get16(bytes, pos);
        pos += 2;
        // A length below the header size, or one running past the end, puts a marker in raw and
        // ends the split, so a test that compares raw notices it.
        if (length < headerSize || pos + length + 2 > bytes.size()) {
            stream.raw += "<truncated>";
            break;
        }
        const QByteArrayView body = bytes.sliced(pos, length);
        TPacket p;
        p.header.tag = uint8_t(body[0]);
        p.header.address = uint8_t(body[1]);
        p.header.seq = uint8_t(body[2]);
        p.header.flags = uint8_t(body[3]);
        p.header.group = uint8_t(body[4]);
        p.header.level = uint8_t(body[5]);
        if (framing == 3)
            p.header.id = readLe32(body, 8);
        p.payload = body.sliced(headerSize).toByteArray();
        // A packet with a wrong checksum is still returned, so that tests can examine it.
        p.checksumOk = get16(bytes, pos + length) == checksum(framing, body);
        stream.packets.append(p);
        pos += length + 2;
    }
    return stream;
}

QByteArray request(char code, uint32_t transactionId, QByteArrayView body)
{
    QByteArray out(1, code);
    out += le32(transactionId);
    out += body;
    return out;
}

QByteArray requestPacket(char code, uint32_t transactionId, QByteArrayView body, uint32_t packetId,
                         uint8_t address)
{
    THeader h;
    h.address = address;
    h.flags = 0x40;
    h.id = packetId;
    return packet(3, h, request(code, transactionId, body));
}

QByteArray name12(QByteArrayView name)
{
    QByteArray out = name.toByteArray();
    // Short names are padded with NULs and longer ones cut to 12 bytes.
    out.resize(12, '\0');
    return out;
}

QByteArray fileHeader(QByteArrayView name, uint32_t size, uint8_t attr, QByteArrayView time)
{
    QByteArray out = name12(name);
    out += char(attr);
    out += time;
    out += QByteArray(2, '\0');
    out += le32(size);
    // signFileHeader() puts the CRC-32 of the data in this place; here it stays zero.
    out += le32(0);
    return out;
}

} // namespace simwire
