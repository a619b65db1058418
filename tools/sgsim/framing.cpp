/*
 * Builds and takes apart the packets of a serial link: a sync text, a 16-bit length, a body of
 * header and payload, and a checksum. The level chooses between a short header with a plain sum
 * and a long header with its own CRC and a CRC over the body. The parser takes one byte at a time
 * through a state machine and reports when a frame is complete. It stores the received checksum
 * without comparing it, which is left to its user.
 */
#include "framing.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/crc.h"

namespace sg::sim {

int headerSizeFor(int level)
{
    return level < 2 ? 8 : 24;
}

uint16_t headerCrc(uint16_t length, QByteArrayView header)
{
    TCRC16 crc;
    crc.add(uint8_t(length & 0xFF));
    crc.add(uint8_t(length >> 8));
    // The 14 bytes are all that stands before the CRC field itself. Including the length lets a
    // damaged length be noticed as soon as the header is in.
    crc.add(header.first(14));
    return crc.value();
}

bool headerCrcValid(uint16_t length, QByteArrayView header)
{
    TByteReader reader(header.sliced(14, 2));
    return reader.u16() == headerCrc(length, header);
}

uint16_t packetChecksum(int level, QByteArrayView body)
{
    if (level >= 2)
        return TCRC16::of(body);
    uint16_t sum = 0;
    // The cast matters where char is signed, since 0xFF would otherwise count as -1. Bytes 1, 2
    // and 3 add up to 6 and give 0xFFF9.
    for (char c : body)
        sum = uint16_t(sum + uint8_t(c));
    return uint16_t(sum ^ 0xFFFF);
}

QByteArray encodePacket(int level, const TPacketHeader &header, QByteArrayView payload)
{
    const int headerSize = headerSizeFor(level);
    // Counts header and payload only: 10 bytes of payload at level 1 give 18, without sync text,
    // length field and checksum.
    const auto length = uint16_t(headerSize + payload.size());

    QByteArray body;
    TByteWriter h(body);
    h.u8(header.tag);
    h.u8(header.address);
    h.u8(header.seq);
    h.u8(header.flags);
    h.u8(header.group);
    h.u8(header.level);
    h.u16(0);
    if (headerSize == 24) {
        h.u32(header.id);
        h.u16(0);
        // The body holds exactly the 14 bytes the CRC covers at this point, so the fields before
        // it must be written first.
        h.u16(headerCrc(length, body));
        h.zeros(8);
    }
    h.bytes(payload);

    QByteArray out;
    TByteWriter w(out);
    w.bytes(kSync);
    w.u16(length);
    w.bytes(body);
    w.u16(packetChecksum(level, body));
    return out;
}

TPacketHeader decodeHeader(int level, QByteArrayView body)
{
    TByteReader r(body.first(headerSizeFor(level)));
    TPacketHeader h;
    h.tag = r.u8();
    h.address = r.u8();
    h.seq = r.u8();
    h.flags = r.u8();
    h.group = r.u8();
    h.level = r.u8();
    r.skip(2);
    // A short header ends here, and the id keeps its default.
    if (!r.atEnd())
        h.id = r.u32();
    return h;
}

TFrameParser::TFrameParser(int minLength, bool checkHeaderCrc)
    : m_minLength(minLength), m_checkHeaderCrc(checkHeaderCrc)
{
}

void TFrameParser::restart()
{
    m_state = TState::Sync;
    m_matched = 0;
}

TFrameParser::TResult TFrameParser::huntSync(uint8_t byte)
{
    if (byte == uint8_t(kSync[m_matched])) {
        if (++m_matched == kSync.size()) {
            m_matched = 0;
            m_state = TState::LengthLow;
        }
        return TResult::Consumed;
    }
    const bool broke = m_matched > 0;
    m_matched = 0;
    // The byte that broke a partial match may itself open the sync text.
    if (byte == uint8_t(kSync[0])) {
        m_matched = 1;
        return TResult::Consumed;
    }
    // A byte that ends a partial match still counts as consumed; only one that comes with no match
    // under way is reported as stray.
    return broke ? TResult::Consumed : TResult::Stray;
}

TFrameParser::TResult TFrameParser::push(uint8_t byte)
{
    switch (m_state) {
    case TState::Sync:
        return huntSync(byte);
    case TState::LengthLow:
        m_length = byte;
        m_state = TState::LengthHigh;
        return TResult::Consumed;
    case TState::LengthHigh:
        m_length |= byte << 8;
        // Checked before any room is reserved, so a garbled length sends the parser straight back
        // to hunting for the sync text.
        if (m_length > kMaxFrameLength || m_length < m_minLength) {
            restart();
        } else {
            m_frame.body.clear();
            m_frame.body.reserve(m_length);
            m_state = TState::Body;
        }
        return TResult::Consumed;
    case TState::Body:
        m_frame.body.append(char(byte));
        // A bad header is dropped at its 24th byte, without waiting for the rest of a length that
        // may be wrong.
        if (m_checkHeaderCrc && m_frame.body.size() == 24 &&
            !headerCrcValid(uint16_t(m_length), m_frame.body)) {
            restart();
        } else if (m_frame.body.size() == m_length) {
            m_state = TState::ChecksumLow;
        }
        return TResult::Consumed;
    case TState::ChecksumLow:
        m_frame.checksum = byte;
        m_state = TState::ChecksumHigh;
        return TResult::Consumed;
    case TState::ChecksumHigh:
        m_frame.checksum = uint16_t(m_frame.checksum | (byte << 8));
        // Only the state is reset. The finished frame stays in m_frame until the length of the
        // next one is accepted, so it has to be used before then.
        restart();
        return TResult::Frame;
    }
    return TResult::Stray;
}

} // namespace sg::sim
