#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace sg::sim {

// The sign's side of the packet framing: "$VAV>", a 2-byte length L (header + payload), the
// header, the payload and a 2-byte checksum over header and payload. Levels 0 and 1 use an
// 8-byte header and an additive checksum; level 2 and above a 24-byte header carrying its own
// CRC-16 and a CRC-16 checksum.

inline constexpr QByteArrayView kSync("$VAV>");
inline constexpr uint8_t kTag = 0x42;
inline constexpr int kMaxFrameLength = 4096;
inline constexpr int kMaxPayloadSent = 1000;

inline constexpr uint8_t kAckCode = 0xFA;
inline constexpr uint8_t kNakCode = 0xFE;
inline constexpr uint8_t kReadyCode = 0xF1;
inline constexpr uint8_t kResetCode = 0xFF;

enum TPacketFlag : uint8_t {
    FlagAborted = 0x01,
    FlagControl = 0x10,
    FlagContinued = 0x20,
    FlagRequest = 0x40,
};

// 8 at levels 0 and 1, 24 from level 2.
int headerSizeFor(int level);

struct TPacketHeader {
    uint8_t tag = kTag;
    uint8_t address = 0;
    uint8_t seq = 0;
    uint8_t flags = 0;
    uint8_t group = 0;
    uint8_t level = 0;
    uint32_t id = 0; // absent from 8-byte headers

    bool control() const { return flags & FlagControl; }
};

// The complete packet as it goes on the line, framed for the given level.
QByteArray encodePacket(int level, const TPacketHeader &header, QByteArrayView payload);

// Reads the header at the front of a received body (header + payload) of at least
// headerSizeFor(level) bytes.
TPacketHeader decodeHeader(int level, QByteArrayView body);

// The header CRC of a 24-byte header: CRC-16 over the two length bytes and header bytes 0..13,
// kept at header offset 14.
uint16_t headerCrc(uint16_t length, QByteArrayView header);
bool headerCrcValid(uint16_t length, QByteArrayView header);

// The packet checksum over header and payload for the given level.
uint16_t packetChecksum(int level, QByteArrayView body);

// A received frame: the L bytes after the length, and the checksum as received.
struct TFrame {
    QByteArray body;
    uint16_t checksum = 0;
};

// Byte-by-byte receiver. Hunts for the sync text (a byte that breaks a partial match is
// compared with the sync's first character again), reads the length, refusing lengths above
// 4096 or below minLength, reads the body and the checksum. With checkHeaderCrc the 24-byte
// header's CRC is checked as soon as it is in and a mismatch restarts the hunt.
class TFrameParser {
public:
    enum class TResult {
        Consumed, // the byte belongs to a frame still incomplete
        Stray,    // the byte is outside any frame (raw control bytes travel this way)
        Frame,    // the byte completed a frame: see frame()
    };

    TFrameParser(int minLength, bool checkHeaderCrc);

    TResult push(uint8_t byte);
    const TFrame &frame() const { return m_frame; }
    void restart();

private:
    enum class TState { Sync, LengthLow, LengthHigh, Body, ChecksumLow, ChecksumHigh };

    TResult huntSync(uint8_t byte);

    int m_minLength;
    bool m_checkHeaderCrc;
    TState m_state = TState::Sync;
    int m_matched = 0;
    int m_length = 0;
    TFrame m_frame;
};

} // namespace sg::sim
