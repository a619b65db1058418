#pragma once

#include <cstdint>

namespace sg {

// The framing of the VAV sign protocol.
struct TFrameFormat {
    // Sync text that opens every packet.
    static constexpr char Sync[] = "$VAV>";
    static constexpr int SyncSize = 5;
    static constexpr int LengthSize = 2;
    static constexpr int ChecksumSize = 2;
    // Largest payload the program puts in one packet.
    static constexpr int MaxData = 1000;
    // Header width from level 2 on; levels 0 and 1 send the first OldHeaderSize bytes only.
    static constexpr int HeaderSize = 24;
    static constexpr int OldHeaderSize = 8;
    // Largest packet length (header and payload) a receiver accepts.
    static constexpr int MaxReceived = 4096;
    // Levels 0 and 1 accept packets only in sequence once synchronised.
    static constexpr bool CheckSequence = true;

    static constexpr uint8_t AckCode = 0xFA;
    static constexpr uint8_t NakCode = 0xFE;
    static constexpr uint8_t ReadyCode = 0xF1;
    static constexpr uint8_t ResetCode = 0xFF;
};

// Header flags.
enum : uint8_t {
    kFlagAborted = 0x01,
    kFlagControl = 0x10,
    kFlagContinued = 0x20,
    kFlagRequest = 0x40,
};

} // namespace sg
