#pragma once

#include "link/frameformat.h"
#include "link/linktimings.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace sg {

// The sign link: packet framing of the VAV protocol, acknowledgements, retries, duplicate
// detection, time-outs and the user's abort. A transport supplies ReadRaw, WriteRaw and
// FlushOutput. One thread uses a link at a time; only Abort may come from another thread.
class TCommunication {
public:
    // Purge flags: the serial purge bits, plus Drain (read and drop until the line is quiet).
    enum PurgeFlag {
        PurgeAbortWrite = 0x1,
        PurgeAbortRead = 0x2,
        PurgeClearOutput = 0x4,
        PurgeClearInput = 0x8,
        PurgeDrain = 0x100,
    };

    TCommunication();
    virtual ~TCommunication();
    TCommunication(const TCommunication &) = delete;
    TCommunication &operator=(const TCommunication &) = delete;

    virtual void Open(bool sendReset);
    virtual void Close();
    bool IsOpen() const { return m_buffers != nullptr; }

    void Write(QByteArrayView data);
    void WriteByte(uint8_t value);
    void FlushPacket();
    void Read(void *buffer, int count);
    QByteArray Read(int count);
    uint8_t ReadByte(bool control);
    void DiscardInput();
    void DiscardOutput() { m_outLen = 0; }
    void SetNoAck() { m_noAck = true; }
    virtual void ResetSession();
    virtual void Purge(int flags);

    // Old-protocol command reply "/" and the code.
    void WaitCommandReply(uint8_t code);
    void WaitReady();

    // Unframed text for the exchanges that are not packets (modem commands, HTTP).
    void WriteText(QByteArrayView text);
    void WriteLine(QByteArrayView text);
    QString ReadLine();

    // Exactly count bytes from or to the transport, or ESgappException 4.
    virtual void ReadRaw(void *buffer, int count) = 0;
    virtual void WriteRaw(const void *buffer, int count) = 0;

    virtual void SetTimeout(int ms);
    int Timeout() const { return m_timeout; }

    // Safe from any thread: the next link operation, and any wait in progress, ends with
    // "User break.".
    void Abort();
    bool Aborted() const { return m_aborted.load(); }
    bool AbortRequested() const { return m_abortRequested.load(); }
    // Waits ms milliseconds; "User break." when aborted meanwhile.
    virtual void Pause(int ms);

    int Protocol() const { return m_protocol; }
    int PeerProtocol() const { return m_peerProtocol; }
    // Open uses this level instead of the stored setting (0, 1 or 3; others count as 3).
    void SetFixedProtocol(int level);
    int Address() const { return m_address; }
    void SetAddress(int address) { m_address = address; }
    int Group() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    int RepeatCount() const { return m_repeatCount; }
    void SetRepeatCount(int count) { m_repeatCount = count; }
    bool NoAck() const { return m_noAck; }
    bool AwaitingReply() const { return m_awaitingReply; }

    const TLinkTimings &Timings() const { return m_timings; }
    // Also sets the time-out to the new DefaultTimeout.
    void SetTimings(const TLinkTimings &timings);

protected:
    // Pushes written bytes out of the transport and returns when they have left.
    virtual void FlushOutput() {}
    // Ends a transport wait in progress at once; called by Abort from any thread.
    virtual void InterruptTransport() {}

private:
    struct TBuffers;

    int HeaderWidth() const;
    void SendControl(uint8_t code);
    void SendReset() { SendControl(TFrameFormat::ResetCode); }
    void SendReady() { SendControl(TFrameFormat::ReadyCode); }
    void BuildHeader(bool control, uint8_t *header) const;
    bool SendPacket(bool control);
    uint8_t WaitAck();
    void ReceivePacket();
    void HuntSync(int &consumed);
    bool HeaderMatches() const;
    bool AcceptSequence();
    uint16_t Checksum(const uint8_t *header, const uint8_t *payload, int payloadLen) const;
    void NewPacketId();
    bool ReceivedIsControl() const;
    uint8_t *OutData() const;

    TLinkTimings m_timings;
    std::unique_ptr<TBuffers> m_buffers;
    std::optional<int> m_fixedProtocol;

    uint8_t m_lastSeq = 0;
    uint32_t m_packetCount = 0;
    uint32_t m_lastPeerId = 0;
    bool m_peerIdKnown = false;
    uint32_t m_packetId = 0;
    int m_inPos = 0;
    int m_inSize = 0;
    int m_outLen = 0;
    bool m_seqSynced = false;
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_abortRequested{false};
    int m_peerProtocol = 3;
    bool m_awaitingReply = false;
    bool m_continued = false;
    bool m_noAck = false;
    int m_timeout;
    int m_protocol = 3;
    uint8_t m_tag = 0x42;
    int m_address = 1;
    int m_group = 0;
    int m_repeatCount = 0;

    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
};

} // namespace sg
