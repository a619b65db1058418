#pragma once

#include "filerequests.h"
#include "framing.h"
#include "lettercommands.h"
#include "lineoutput.h"
#include "rawcommands.h"
#include "signdevice.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace sg::sim {

// What every sign on one line shares.
struct TSignSettings {
    int level = 3;        // 0, 1 or 3
    int dropEvery = 0;    // ignore every Nth packet received
    int corruptEvery = 0; // corrupt a byte of every Nth packet sent
    int staleEvery = 0;   // precede every Nth reply with one of an older transaction id
    std::chrono::milliseconds turnaround{0};
    // The sign's own wait for the PC's acknowledgement of a packet, and its tries.
    std::chrono::milliseconds ackTimeout{1000};
    int sendTries = 10;
    TSignTraits traits;
};

struct TSignIdentity {
    uint8_t address = 1; // 1 to 255
    uint8_t group = 0;
};

// One sign's side of the link on a line it may share with others: framing, the address and
// group filter, acknowledgements, duplicate detection, the one-letter commands with the ready
// handshake of level 1, the request exchange of level 3 with its reply cache, the closing
// bytes, and the unframed restart and clear commands.
class TSignSession {
public:
    TSignSession(const TSignSettings &settings, TSignIdentity identity, TSimFileStore &store,
                 TLineOutput &line, TTranscriptSink transcript = {});

    void receive(uint8_t byte, TSimTime at);
    // Runs the retransmission timer; call at or after nextTimer().
    void tick(TSimTime now);
    std::optional<TSimTime> nextTimer() const;
    // The line was connected anew: every exchange in progress is forgotten.
    void reconnected();

    const TSignDevice &device() const { return m_device; }

private:
    struct TOutPacket {
        TPacketHeader header;
        QByteArray payload;
    };
    // A reply going out packet by packet, each acknowledged before the next (levels 0 and 1,
    // and level 3 outside request mode).
    struct TPendingReply {
        std::vector<TOutPacket> packets;
        size_t next = 0;
        bool started = false; // level 1 waits for the PC's ready before the first packet
        bool awaitingAck = false;
        TSimTime deadline{};
        int tries = 0;
    };
    struct TCachedReply {
        uint32_t transactionId = 0;
        QByteArray payload;
        std::vector<TOutPacket> packets;
    };
    struct TControlRun {
        uint8_t code = 0;
        int count = 0;
        TSimTime last{};
    };

    void onFrame(const TFrame &frame, TSimTime at);
    void onFrameV3(const TFrame &frame, TSimTime at);
    void onFrameV1(const TFrame &frame, TSimTime at);
    void onNewerFraming(const TFrame &frame, TSimTime at);
    void onControlPacket(const TPacketHeader &header, QByteArrayView payload, TSimTime at);
    void onDataV3(const TPacketHeader &header, QByteArrayView payload, TSimTime at);
    void onRawControl(uint8_t byte, TSimTime at);
    void onRawCommand(const TRawCommands::TCommand &command, TSimTime at);
    void onClosing(char letter, TSimTime at);
    // Another sign is addressed: whatever this one was about to send would collide with it.
    void onOtherSign();

    bool addressedHere(const TPacketHeader &header) const;
    TSimTime answerAt(TSimTime at) const { return at + m_settings.turnaround; }
    std::vector<TOutPacket> makePackets(QByteArrayView payload, bool requestMode);
    uint32_t newPacketId();
    TSimTime transmit(int framing, const TOutPacket &packet, TSimTime when);
    void sendRaw(uint8_t code, TSimTime when);
    // The header carries the sign's own level whatever framing it goes out in.
    void sendControlPacket(int framing, uint8_t code, const TPacketHeader &answered, TSimTime when);
    void sendReply(std::vector<TOutPacket> packets, bool acknowledged, bool started, TSimTime when);
    void sendCurrent(TSimTime when);
    void onAcknowledged(TSimTime when);
    void onNotAcknowledged(TSimTime when);
    void sendStaleReply(uint32_t transactionId, TSimTime when);
    void resetExchange();
    // Forgets the work in progress: open files, the reply cache, replies and commands.
    void forgetWork();
    // The sign's program starts again; the store and the memory of the last packet stay, so
    // the repeats of the packet that asked for it are still known as repeats.
    void restartProgram(const QString &why, TSimTime at);
    void applyRequestedRestart(TSimTime at);
    void note(TSimTime at, const QString &text) const;

    TSignSettings m_settings;
    TSignIdentity m_id;
    TLineOutput &m_line;
    TTranscriptSink m_transcript;
    TSimTime m_now{}; // the time of the byte or timer being handled
    TFrameParser m_parser;
    TSignDevice m_device;
    TFileRequests m_requests;
    TLetterCommands m_commands;
    TRawCommands m_rawCommands;
    std::mt19937 m_random;

    // receiving
    bool m_seqSynced = false;
    uint8_t m_lastSeq = 0;
    QByteArray m_lastAccepted;
    bool m_repeatWindow = false; // a first packet may still come again (its ack was lost)
    bool m_havePeerId = false;
    uint32_t m_lastPeerId = 0;
    TControlRun m_controlRun;
    bool m_readyOwed = false;

    // sending
    uint8_t m_seq = 0;
    uint32_t m_lastPacketId = 0;
    std::optional<TPendingReply> m_reply;
    std::optional<TCachedReply> m_lastReply;

    TLinkCounters m_counters;
    uint64_t m_framesSeen = 0;
    uint64_t m_packetsSent = 0;
    uint64_t m_freshReplies = 0;
};

} // namespace sg::sim
