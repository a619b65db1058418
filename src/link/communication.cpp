/*
 * Carries a byte stream over a line as checked, acknowledged packets. Write gathers payload in the
 * output frame and FlushPacket sends it until it is acknowledged or the tries run out; ReadByte
 * takes bytes from the last packet and calls ReceivePacket when they are used up. Both directions
 * share the buffers that Open creates and Close frees, and the protocol level decides header
 * width, checksum and the form of acknowledgements. Abort may come from another thread and ends
 * waits with EUserBreak. WriteText and ReadLine bypass the packets and use the raw line.
 */
#include "link/communication.h"

#include "base/crc.h"
#include "base/errors.h"
#include "link/linkstats.h"
#include "link/protocollevel.h"
#include "platform/settingsstore.h"

#include <QRandomGenerator>

#include <array>
#include <chrono>
#include <cstring>

namespace sg {
namespace {

using F = TFrameFormat;

constexpr int kPrefixSize = F::SyncSize + F::LengthSize;
constexpr int kMaxFrame = kPrefixSize + F::HeaderSize + F::MaxData + F::ChecksumSize;
// A control packet has exactly one payload byte, its code.
constexpr int kControlFrame = kPrefixSize + F::HeaderSize + 1 + F::ChecksumSize;
// Header bytes covered by the header CRC, and where it is stored.
constexpr int kHeaderCrcCovered = 14;
// The CRC follows the 14 bytes it covers, so writing it does not change its own input.
constexpr int kHeaderCrcAt = 14;

// Bytes a receive may go through without finding a packet for this link before the line
// counts as silent: a line that talks without end must not hold the link for ever.
constexpr int kHuntLimit = 65536;
// Bytes of one text line before it counts as a reply that never came.
constexpr int kLineLimit = 4096;

// Low byte first on every machine: 0x1234 is stored as 34 12, and getU16 reads it back.
void putU16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void putU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint16_t getU16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t getU32(const uint8_t *p)
{
    // Widened before shifting, since a high byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Covers the length field too, so that ReceivePacket can reject a damaged length before it reads a
// payload of that size.
uint16_t headerCrc(const uint8_t *length, const uint8_t *header)
{
    TCRC16 crc;
    crc.add(QByteArrayView(length, F::LengthSize));
    crc.add(QByteArrayView(header, kHeaderCrcCovered));
    return crc.value();
}

// Sets the time-out back to the default when a wait that changed it ends, however it ends.
class TTimeoutRestorer {
public:
    explicit TTimeoutRestorer(TCommunication &link) : m_link(link) {}
    // Goes back to the default and not to the value found, so a time-out set by a caller does not
    // survive such a wait.
    ~TTimeoutRestorer() { m_link.SetTimeout(m_link.Timings().DefaultTimeout); }
    TTimeoutRestorer(const TTimeoutRestorer &) = delete;
    TTimeoutRestorer &operator=(const TTimeoutRestorer &) = delete;

private:
    TCommunication &m_link;
};

bool isTimeout(const ESgappException &e)
{
    return e.code() == ESgappException::Timeout;
}

} // namespace

struct TCommunication::TBuffers {
    std::array<uint8_t, F::HeaderSize> InHeader{};
    std::array<uint8_t, F::MaxReceived> InData{};
    // The data packet being built, framed in place: its payload is written where it is sent
    // from. Control packets have a frame of their own, so that acknowledging a packet that
    // arrives during an acknowledgement wait leaves the data packet awaiting it intact.
    std::array<uint8_t, kMaxFrame> OutFrame{};
    std::array<uint8_t, kControlFrame> ControlFrame{};
};

TCommunication::TCommunication() : m_timeout(m_timings.DefaultTimeout) {}

TCommunication::~TCommunication() = default;

void TCommunication::SetTimings(const TLinkTimings &timings)
{
    m_timings = timings;
    SetTimeout(timings.DefaultTimeout);
}

void TCommunication::SetFixedProtocol(int level)
{
    // Takes effect at the next Open, which copies it into m_protocol.
    m_fixedProtocol = NormalProtocolLevel(level);
}

int TCommunication::HeaderWidth() const
{
    // Levels below 2 use the shorter header, which has no CRC of its own.
    return m_protocol < 2 ? F::OldHeaderSize : F::HeaderSize;
}

uint8_t *TCommunication::OutData() const
{
    // The payload's place depends on the header width, so the level must not change while m_outLen
    // is above 0.
    return m_buffers->OutFrame.data() + kPrefixSize + HeaderWidth();
}

bool TCommunication::ReceivedIsControl() const
{
    return (m_buffers->InHeader[3] & kFlagControl) != 0;
}

void TCommunication::Open(bool sendReset)
{
    m_protocol =
        m_fixedProtocol ? *m_fixedProtocol : StoredProtocolLevel(TSettingsStore::instance());
    // Taken as current until a packet tells otherwise; WaitReady refuses a peer of level 0, so an
    // unknown peer must not look like one.
    m_peerProtocol = 3;
    if (!m_buffers)
        m_buffers = std::make_unique<TBuffers>();
    m_outLen = m_inPos = m_inSize = 0;
    m_seqSynced = false;
    // Before the first packet any id is new, 0 included.
    m_peerIdKnown = false;
    m_aborted = false;
    Purge(PurgeClearInput | PurgeClearOutput | PurgeDrain);
    if (sendReset && m_protocol >= 2) {
        try {
            DiscardOutput();
            SendReset();
            DiscardOutput();
        } catch (const Exception &) {
            // The sign resets itself when the first packet comes; nothing depends on this one.
        }
    }
}

void TCommunication::Close()
{
    // Payload not yet flushed is dropped, not sent.
    m_buffers.reset();
    m_outLen = m_inPos = m_inSize = 0;
}

void TCommunication::SetTimeout(int ms)
{
    m_timeout = ms;
}

void TCommunication::ResetSession()
{
    // The packet ids are kept, so at level 2 and above a repeat of the last packet is still
    // recognised after the reset.
    m_inPos = m_inSize = m_outLen = 0;
    m_packetCount = 0;
    m_seqSynced = false;
    m_awaitingReply = false;
    m_continued = false;
    m_noAck = false;
}

void TCommunication::Purge(int flags)
{
    // Only PurgeAbortRead has an effect here; the other flags are ignored by this body.
    if (flags & PurgeAbortRead)
        SendReset();
}

void TCommunication::DiscardInput()
{
    // InHeader is left as it is, so ReceivedIsControl still tells the kind of the last packet.
    m_inPos = m_inSize = 0;
}

void TCommunication::Abort()
{
    m_aborted = true;
    m_abortRequested = true;
    {
        // The empty locked section closes a gap: without it the flag could be set and the wake-up
        // sent after Pause has checked the flag but before it sleeps, and Pause would wait its
        // full time.
        std::lock_guard lock(m_pauseMutex);
    }
    m_pauseWake.notify_all();
    InterruptTransport();
}

void TCommunication::Pause(int ms)
{
    std::unique_lock lock(m_pauseMutex);
    // Throws at once when the abort came before the call, because the condition is checked before
    // waiting.
    if (m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms),
                             [this] { return m_aborted.load(); }))
        throw EUserBreak();
}

void TCommunication::Write(QByteArrayView data)
{
    if (!IsOpen())
        throw ESgappException(ESgappException::PortNotOpen);
    qsizetype pos = 0;
    while (pos < data.size()) {
        // With an empty buffer, MaxData + 10 bytes send one full packet and leave 10 bytes waiting
        // for more data or for FlushPacket.
        const int take = int(std::min<qsizetype>(F::MaxData - m_outLen, data.size() - pos));
        std::memcpy(OutData() + m_outLen, data.data() + pos, size_t(take));
        m_outLen += take;
        pos += take;
        if (m_outLen >= F::MaxData)
            FlushPacket();
    }
}

void TCommunication::WriteByte(uint8_t value)
{
    const char c = char(value);
    Write(QByteArrayView(&c, 1));
}

void TCommunication::Read(void *buffer, int count)
{
    if (!IsOpen())
        throw ESgappException(ESgappException::PortNotOpen);
    auto *out = static_cast<uint8_t *>(buffer);
    // Reads across packet borders and blocks until count bytes are there; an exception leaves the
    // buffer partly filled.
    for (int i = 0; i < count; ++i)
        out[i] = ReadByte(false);
}

QByteArray TCommunication::Read(int count)
{
    QByteArray bytes(count, '\0');
    Read(bytes.data(), count);
    return bytes;
}

uint8_t TCommunication::ReadByte(bool control)
{
    if (!IsOpen())
        throw ESgappException(ESgappException::PortNotOpen);
    // Bytes left over from a packet of the other kind must not be handed out as the wanted kind.
    if (m_protocol >= 2 && ReceivedIsControl() != control)
        DiscardInput();
    // A loop and not a single call, because a packet may have an empty payload or be of the other
    // kind.
    while (m_inPos >= m_inSize) {
        ReceivePacket();
        if (m_peerProtocol < m_protocol)
            throw ESgappException(ESgappException::ProtocolUnmatched);
        if (m_protocol >= 2 && ReceivedIsControl() != control)
            DiscardInput();
    }
    return m_buffers->InData[size_t(m_inPos++)];
}

void TCommunication::NewPacketId()
{
    uint32_t id;
    do {
        // Gives 0 to 2147483646. An id equal to the last one is drawn again, since the receiver
        // would take the new packet for a repeat.
        id = QRandomGenerator::global()->bounded(2147483647u);
    } while (id == m_packetId);
    m_packetId = id;
}

uint16_t TCommunication::Checksum(const uint8_t *header, const uint8_t *payload,
                                  int payloadLen) const
{
    const int width = HeaderWidth();
    // The CRC covers the whole header, its stored header CRC included, so SendPacket must write
    // that one first.
    if (m_protocol >= 2) {
        TCRC16 crc;
        crc.add(QByteArrayView(header, width));
        crc.add(QByteArrayView(payload, payloadLen));
        return crc.value();
    }
    uint16_t sum = 0;
    for (int i = 0; i < width; ++i)
        sum = uint16_t(sum + header[i]);
    for (int i = 0; i < payloadLen; ++i)
        sum = uint16_t(sum + payload[i]);
    // Older levels send the inverted 16-bit sum: a sum of 0x0123 goes out as 0xFEDC.
    return uint16_t(sum ^ 0xFFFF);
}

void TCommunication::BuildHeader(bool control, uint8_t *header) const
{
    std::array<uint8_t, F::HeaderSize> full{};
    uint8_t flags = m_aborted ? kFlagAborted : 0;
    full[0] = m_tag;
    full[1] = uint8_t(m_address);
    if (control) {
        flags |= kFlagControl;
        // An answer repeats the sequence number and the id of the packet received last, by which
        // the other side finds the packet it is meant for.
        full[2] = m_buffers->InHeader[2];
        std::memcpy(full.data() + 8, m_buffers->InHeader.data() + 8, 4);
    } else {
        full[2] = uint8_t(m_packetCount);
        putU32(full.data() + 8, m_packetId);
        if (m_continued)
            flags |= kFlagContinued;
    }
    if (m_protocol >= 3 && m_noAck)
        flags |= kFlagRequest;
    full[3] = flags;
    full[4] = uint8_t(m_group);
    full[5] = uint8_t(m_protocol);
    // The header CRC's place is still zero here; SendPacket fills it in. An old header takes just
    // the front part.
    std::memcpy(header, full.data(), size_t(HeaderWidth()));
}

bool TCommunication::SendPacket(bool control)
{
    // Read once on entry: an abort already set still lets the frame go, flagged as aborted, before
    // EUserBreak is thrown.
    const bool abortedBefore = m_aborted;
    const int payloadLen = control ? 1 : m_outLen;
    if (payloadLen == 0)
        return true;
    if (m_protocol == 1)
        SendReset();

    uint8_t *frame = control ? m_buffers->ControlFrame.data() : m_buffers->OutFrame.data();
    const int width = HeaderWidth();
    uint8_t *header = frame + kPrefixSize;
    std::memcpy(frame, F::Sync, F::SyncSize);
    // Counts header and payload, but not the sync text, the length field or the checksum;
    // ReceivePacket reckons the same way.
    putU16(frame + F::SyncSize, uint16_t(width + payloadLen));
    BuildHeader(control, header);
    if (m_protocol >= 2)
        putU16(header + kHeaderCrcAt, headerCrc(frame + F::SyncSize, header));
    putU16(header + width + payloadLen, Checksum(header, header + width, payloadLen));
    WriteRaw(frame, kPrefixSize + width + payloadLen + F::ChecksumSize);
    FlushOutput();

    if (abortedBefore)
        throw EUserBreak();
    // Nobody is waited for after a control packet, in the no-acknowledgement mode, or with address
    // 0, which HeaderMatches treats as any address.
    if (control || (m_protocol >= 3 && m_noAck) || m_address == 0)
        return true;
    return WaitAck() == F::AckCode;
}

void TCommunication::SendControl(uint8_t code)
{
    if (m_aborted || (m_protocol >= 3 && m_noAck))
        return;
    if (m_protocol < 2) {
        // Sent bare and three times, so that a spoiled byte does not lose the answer; WaitAck
        // reads the same three.
        const uint8_t bytes[3] = {code, code, code};
        WriteRaw(bytes, 3);
        FlushOutput();
        return;
    }
    if (code != F::AckCode && code != F::NakCode && code != F::ResetCode)
        return;
    // Answering an answer could set both ends acknowledging each other without end.
    if (ReceivedIsControl())
        return;
    // The same offset at which SendPacket expects the payload, which it does not copy.
    m_buffers->ControlFrame[size_t(kPrefixSize + HeaderWidth())] = code;
    SendPacket(true);
}

uint8_t TCommunication::WaitAck()
{
    if (m_protocol < 2) {
        SetTimeout(m_timings.AckTimeout);
        TTimeoutRestorer restore(*this);
        // The last valid code wins and other bytes are passed over: an acknowledgement, noise and
        // a time-out still count as acknowledged. 0 means no answer.
        uint8_t result = 0;
        try {
            for (int i = 0; i < 3; ++i) {
                uint8_t byte = 0;
                ReadRaw(&byte, 1);
                if (byte == F::AckCode || byte == F::NakCode)
                    result = byte;
            }
        } catch (const Exception &) {
            // A time-out or the user's abort ends the wait; the caller decides what follows.
        }
        return result;
    }
    while (!m_aborted) {
        DiscardInput();
        uint8_t byte = 0;
        try {
            byte = ReadByte(true);
        } catch (const Exception &) {
            return 0;
        }
        // A late answer to an earlier packet carries another id and is skipped.
        if (ReceivedIsControl() && getU32(m_buffers->InHeader.data() + 8) == m_packetId)
            return byte;
    }
    return 0;
}

void TCommunication::FlushPacket()
{
    if (m_outLen == 0)
        return;
    // Drawn once for the packet, not for each try, so the receiver can tell a repeat from new
    // data.
    NewPacketId();
    if (m_protocol <= 1)
        Purge(PurgeDrain);
    // A repeat count sends the packet several times on purpose. With 3, successful tries 1 and 2
    // pause and go round again, and only try 3 marks it delivered.
    const int tries = m_repeatCount != 0 ? m_repeatCount : m_timings.Tries;
    bool delivered = false;
    for (int attempt = 1; attempt <= tries && !delivered; ++attempt) {
        if (m_aborted)
            throw EUserBreak();
        if (!SendPacket(false))
            continue;
        if (m_repeatCount != 0 && attempt < tries) {
            Pause(m_timings.RepeatGap);
            continue;
        }
        delivered = true;
    }
    if (!delivered)
        throw ESgappException(ESgappException::Timeout);
    // Cleared only after delivery, since each try sends the same payload from the frame. Packets
    // that follow are flagged as continued until a reply is awaited or the session is reset.
    m_outLen = 0;
    ++m_packetCount;
    m_continued = true;
}

void TCommunication::HuntSync(int &consumed)
{
    int matched = 0;
    while (matched < F::SyncSize) {
        // The count belongs to the caller and runs on over several hunts, so noise and rejected
        // packets use up one common limit.
        if (++consumed > kHuntLimit)
            throw ESgappException(ESgappException::Timeout);
        uint8_t byte = 0;
        ReadRaw(&byte, 1);
        if (byte == uint8_t(F::Sync[matched]))
            ++matched;
        else
            // The byte that broke a partial match may itself open the sync text ("$$VAV>").
            matched = byte == uint8_t(F::Sync[0]) ? 1 : 0;
    }
    ++LinkStatistics().ReceivedPacketCount;
    // Counted as an error in advance; ReceivePacket takes it back once the checksum is right, so
    // each early way out stays counted.
    ++LinkStatistics().ReceiveErrorCount;
}

bool TCommunication::HeaderMatches() const
{
    const auto &h = m_buffers->InHeader;
    if (h[0] != m_tag)
        return false;
    if (m_address != 0 && h[1] != uint8_t(m_address))
        return false;
    if (m_group != 0 && h[4] != uint8_t(m_group))
        return false;
    // The previous number is let through as well, so that a repeat gets its acknowledgement;
    // AcceptSequence then keeps it from the reader. The cast makes 0 follow 255.
    if (m_protocol < 2 && m_seqSynced && h[2] != m_lastSeq && h[2] != uint8_t(m_lastSeq + 1))
        return false;
    return true;
}

bool TCommunication::AcceptSequence()
{
    const auto &h = m_buffers->InHeader;
    if (m_protocol >= 2) {
        // An answer to one of our packets is matched by the waiter against the id it awaits;
        // checked as a repeat, an acknowledgement after a rejection of the same packet
        // would be lost and the packet retried until the tries ran out.
        if (ReceivedIsControl())
            return true;
        const uint32_t id = getU32(h.data() + 8);
        if (m_peerIdKnown && id == m_lastPeerId)
            return false;
        m_lastPeerId = id;
        m_peerIdKnown = true;
        return true;
    }
    if (m_seqSynced) {
        // After number 7, packet 8 is accepted, a second 7 is refused here as a repeat, and 9 has
        // already failed in HeaderMatches.
        if (h[2] != uint8_t(m_lastSeq + 1))
            return false;
        m_lastSeq = h[2];
        return true;
    }
    if (F::CheckSequence) {
        // The first packet sets the starting point, whatever its number.
        m_seqSynced = true;
        m_lastSeq = h[2];
    }
    return true;
}

void TCommunication::ReceivePacket()
{
    DiscardInput();
    auto &b = *m_buffers;
    const int width = HeaderWidth();
    int consumed = 0;
    for (;;) {
        HuntSync(consumed);
        uint8_t length[F::LengthSize];
        ReadRaw(length, F::LengthSize);
        consumed += F::LengthSize;
        const int packetLength = getU16(length);
        // Checked before reading: these bounds keep the payload inside InData and its length from
        // going negative.
        if (packetLength > F::MaxReceived || packetLength < width)
            continue;
        ReadRaw(b.InHeader.data(), width);
        consumed += width;
        if (m_protocol >= 2 &&
            getU16(b.InHeader.data() + kHeaderCrcAt) != headerCrc(length, b.InHeader.data()))
            continue;
        const int payloadLen = packetLength - width;
        ReadRaw(b.InData.data(), payloadLen);
        uint8_t checksum[F::ChecksumSize];
        ReadRaw(checksum, F::ChecksumSize);
        consumed += payloadLen + F::ChecksumSize;
        // Comes before the checksum test, so a packet meant for another receiver is neither
        // acknowledged nor rejected.
        if (!HeaderMatches())
            continue;
        if (getU16(checksum) != Checksum(b.InHeader.data(), b.InData.data(), payloadLen)) {
            // Uses the id in InHeader, so it must be sent before the next header is read.
            SendControl(F::NakCode);
            continue;
        }
        // Taken from checksum-correct packets only: a damaged header must not make the
        // sign look like an older one.
        m_peerProtocol = b.InHeader[5];
        --LinkStatistics().ReceiveErrorCount;
        // Sent before the repeat check: a repeat often means that the first acknowledgement was
        // lost, and without another one the sender would go on trying.
        SendControl(F::AckCode);
        if (AcceptSequence()) {
            m_inSize = payloadLen;
            return;
        }
    }
}

void TCommunication::WaitCommandReply(uint8_t code)
{
    // The next packet begins a new command, not a continuation.
    m_continued = false;
    m_awaitingReply = true;
    if (m_protocol != 1) {
        // The reply is "/" followed by the command's code; outside level 1 there is a single
        // chance and a different reply raises Timeout.
        uint8_t reply[2] = {};
        Read(reply, 2);
        if (reply[0] != '/' || reply[1] != code)
            throw ESgappException(ESgappException::Timeout);
        return;
    }
    SetTimeout(m_timings.AckTimeout);
    TTimeoutRestorer restore(*this);
    // At level 1 the other side is told that we are ready, and told again after each time-out. A
    // wrong reply also costs a try, but without that signal.
    SendReady();
    ResetSession();
    for (int attempt = 0; attempt < m_timings.Tries; ++attempt) {
        if (m_aborted)
            throw EUserBreak();
        uint8_t reply[2] = {};
        try {
            Read(reply, 2);
        } catch (const ESgappException &e) {
            if (!isTimeout(e))
                throw;
            SendReady();
            ResetSession();
            continue;
        }
        if (reply[0] == '/' && reply[1] == code)
            return;
    }
    throw ESgappException(ESgappException::Timeout);
}

void TCommunication::WaitReady()
{
    if (m_protocol != 1)
        return;
    if (m_peerProtocol == 0)
        throw ESgappException(ESgappException::ProtocolUnmatched);
    SetTimeout(m_timings.AckTimeout);
    TTimeoutRestorer restore(*this);
    int chances = m_timings.Tries;
    int skipped = 0;
    for (;;) {
        if (m_aborted)
            throw EUserBreak();
        uint8_t byte = 0;
        try {
            ReadRaw(&byte, 1);
        } catch (const ESgappException &e) {
            if (!isTimeout(e))
                throw;
            // Each time-out repeats the acknowledgement, in case the last one was lost, and costs
            // one of the chances.
            SendControl(F::AckCode);
            if (--chances == 0)
                throw ESgappException(ESgappException::Timeout);
            continue;
        }
        if (byte == F::ReadyCode)
            return;
        // Other bytes cost no chance, but a line that never stops talking must end the wait.
        if (++skipped > kHuntLimit)
            throw ESgappException(ESgappException::Timeout);
    }
}

void TCommunication::WriteText(QByteArrayView text)
{
    if (!text.isEmpty())
        WriteRaw(text.data(), int(text.size()));
    // Every transport, not only those that flush in FlushPacket, must let the text go.
    FlushOutput();
}

void TCommunication::WriteLine(QByteArrayView text)
{
    WriteText(text);
    WriteText("\r");
}

QString TCommunication::ReadLine()
{
    QString line;
    // Dropped control characters count towards the limit too.
    for (int count = 0;; ++count) {
        if (count >= kLineLimit)
            throw ESgappException(ESgappException::Timeout);
        uint8_t byte = 0;
        ReadRaw(&byte, 1);
        if (byte == '\r')
            return line;
        // Leaving out characters below 32 removes the line feed of a CR LF pair, which would
        // otherwise open the next line: "A\r\nB\r" reads as "A", then "B".
        if (byte >= 32)
            line.append(QChar(byte));
    }
}

} // namespace sg
