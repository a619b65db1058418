/*
 * Turns the bytes one sign receives into timed answers on the line. receive() feeds each byte to
 * the frame parser: whole frames go through onFrame to the handler for the sign's level, while
 * bytes outside frames may form text commands or, below level 2, control codes. The handlers run
 * the request or letter command against one shared device, cut the result into packets and pass
 * them to sendReply. A reply that needs acknowledgement waits in m_reply and moves on by an ack, a
 * nak or tick(), which the owner calls by nextTimer(). Times come from the caller; nothing here
 * reads a clock.
 */
#include "signsession.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg::sim {
namespace {

// Raw control codes travel three at a time; a run of the same code this close together is one.
constexpr std::chrono::milliseconds kControlRunGap{500};
// Serves both directions: onRawControl folds up to this many equal codes into one, and sendRaw
// sends this many.
constexpr int kControlRunLength = 3;

bool isRawControl(uint8_t byte)
{
    return byte == kAckCode || byte == kNakCode || byte == kReadyCode || byte == kResetCode;
}

QString describe(int framing, const TPacketHeader &h, QByteArrayView payload)
{
    // Framing is shown as 1 for anything below 2, so a level 0 packet also reads "framing=1"; the
    // level field tells them apart. At most 16 payload bytes are dumped, while payload= gives the
    // full size.
    QString text = QStringLiteral("rx packet framing=%1 level=%2 address=%3 group=%4 seq=%5 "
                                  "flags=0x%6")
                       .arg(framing < 2 ? 1 : 3)
                       .arg(h.level)
                       .arg(h.address)
                       .arg(h.group)
                       .arg(h.seq)
                       .arg(h.flags, 2, 16, QLatin1Char('0'));
    if (framing >= 2)
        text += QStringLiteral(" id=%1").arg(h.id);
    text += QStringLiteral(" payload=%1").arg(payload.size());
    if (!payload.isEmpty())
        text += QLatin1Char(' ') +
                QString::fromLatin1(
                    payload.first(std::min<qsizetype>(16, payload.size())).toByteArray().toHex());
    return text;
}

} // namespace

// The device's callback captures this and stamps its text with m_now, so the session must stay at
// one address, and receive() and tick() must set m_now before anything reaches the device.
// m_device is declared ahead of m_requests and m_commands because both are built from it.
TSignSession::TSignSession(const TSignSettings &settings, TSignIdentity identity,
                           TSimFileStore &store, TLineOutput &line, TTranscriptSink transcript)
    : m_settings(settings), m_id(identity), m_line(line), m_transcript(std::move(transcript)),
      m_parser(headerSizeFor(settings.level), settings.level >= 2),
      m_device(store, TSignFacts{settings.traits, settings.level, identity.address, identity.group},
               [this](const QString &text) { note(m_now, text); }),
      m_requests(m_device), m_commands(m_device), m_random(std::random_device{}())
{
}

void TSignSession::note(TSimTime at, const QString &text) const
{
    if (m_transcript)
        m_transcript(at, text);
}

void TSignSession::reconnected()
{
    // The packet counters, m_seq and m_lastPacketId carry on over a reconnect; only half-read
    // input and the state of the exchange go.
    m_parser.restart();
    m_controlRun = {};
    m_rawCommands = {};
    resetExchange();
}

void TSignSession::resetExchange()
{
    // Without these resets the first packet of a new exchange could be taken for a repeat of the
    // last one and go unexecuted. A level 3 reset control packet comes here too.
    m_seqSynced = false;
    m_lastAccepted.clear();
    m_repeatWindow = false;
    m_havePeerId = false;
    forgetWork();
}

void TSignSession::forgetWork()
{
    // Leaves the duplicate detection alone, unlike resetExchange: after a restart the PC may still
    // resend the packet that caused it, and running that again would restart the sign twice.
    m_readyOwed = false;
    m_reply.reset();
    m_lastReply.reset();
    m_requests.reset();
    m_commands.abandon();
}

void TSignSession::restartProgram(const QString &why, TSimTime at)
{
    note(at, QStringLiteral("   sign restarted (%1)").arg(why));
    forgetWork();
    m_device.startProgram();
}

void TSignSession::applyRequestedRestart(TSimTime at)
{
    // Must run after the request has been executed and before its reply is cached or queued, since
    // the restart clears both m_lastReply and m_reply.
    if (const std::optional<QString> why = m_device.takeRestart())
        restartProgram(*why, at);
}

void TSignSession::onOtherSign()
{
    m_readyOwed = false;
    m_repeatWindow = false;
    m_reply.reset();
}

void TSignSession::receive(uint8_t byte, TSimTime at)
{
    m_now = at;
    const TFrameParser::TResult result = m_parser.push(byte);
    // A stray byte is offered to both readers below level 2. Any byte the parser takes as part of
    // a frame ends the control run, so an ack before a frame and an ack after it count as two.
    if (result == TFrameParser::TResult::Stray) {
        if (const std::optional<TRawCommands::TCommand> command = m_rawCommands.push(byte))
            onRawCommand(*command, at);
        if (m_settings.level < 2)
            onRawControl(byte, at);
        return;
    }
    m_controlRun = {};
    if (result == TFrameParser::TResult::Frame)
        onFrame(m_parser.frame(), at);
}

void TSignSession::tick(TSimTime now)
{
    m_now = now;
    // The deadline itself counts as expired, so a caller that wakes exactly at nextTimer() gets
    // its retransmission.
    if (m_reply && m_reply->awaitingAck && now >= m_reply->deadline)
        onNotAcknowledged(now);
}

std::optional<TSimTime> TSignSession::nextTimer() const
{
    if (m_reply && m_reply->awaitingAck)
        return m_reply->deadline;
    return std::nullopt;
}

bool TSignSession::addressedHere(const TPacketHeader &h) const
{
    // Address 0 and group 0 each match any sign, and both fields must match. A sign at address 5,
    // group 2 takes 0/2, 5/0 and 5/2 but not 5/3.
    return h.tag == kTag && (h.address == 0 || h.address == m_id.address) &&
           (h.group == 0 || h.group == m_id.group);
}

void TSignSession::onFrame(const TFrame &frame, TSimTime at)
{
    // Counts frames before the address filter, so packets for other signs on the line use up the
    // count as well. With dropEvery 3, frames 3, 6 and 9 are lost without an answer.
    ++m_framesSeen;
    if (m_settings.dropEvery > 0 && m_framesSeen % uint64_t(m_settings.dropEvery) == 0) {
        note(at, QStringLiteral("rx packet dropped (fault injection)"));
        return;
    }
    // Below level 2 a frame is first tried as level 3 framing. The size test guards the 24-byte
    // header read, and both the header CRC and the checksum must fit, so that an ordinary long
    // packet is not mistaken for the newer kind.
    if (m_settings.level >= 2) {
        onFrameV3(frame, at);
    } else if (frame.body.size() >= 24 && headerCrcValid(uint16_t(frame.body.size()), frame.body) &&
               packetChecksum(3, frame.body) == frame.checksum) {
        onNewerFraming(frame, at);
    } else {
        onFrameV1(frame, at);
    }
}

void TSignSession::onFrameV3(const TFrame &frame, TSimTime at)
{
    const TPacketHeader h = decodeHeader(3, frame.body);
    const QByteArrayView payload = QByteArrayView(frame.body).sliced(24);
    const QString what = describe(3, h, payload);
    if (!addressedHere(h)) {
        note(at, what + QStringLiteral(" -> for another sign"));
        onOtherSign();
        return;
    }
    const bool broadcast = h.address == 0;
    const bool requestMode = h.flags & FlagRequest;
    // In request mode the reply itself stands for the acknowledgement; a broadcast gets none
    // because several signs would answer at once.
    const bool acknowledge = !broadcast && !requestMode && !h.control();
    if (packetChecksum(3, frame.body) != frame.checksum) {
        note(at, what + QStringLiteral(" -> bad checksum"));
        if (acknowledge)
            sendControlPacket(m_settings.level, kNakCode, h, answerAt(at));
        return;
    }
    ++m_counters.received;
    if (h.control()) {
        note(at, what + QStringLiteral(" -> control"));
        onControlPacket(h, payload, at);
        return;
    }
    // Acknowledged before the repeat test: a repeat usually means the first ack was lost, and
    // without a second one the PC would keep sending.
    if (acknowledge)
        sendControlPacket(m_settings.level, kAckCode, h, answerAt(at));
    // Only the latest packet id is remembered. In request mode a repeat gets no answer here, so a
    // retry must carry a new packet id with the old transaction id to reach the reply cache in
    // onDataV3.
    if (m_havePeerId && h.id == m_lastPeerId) {
        note(at, what + QStringLiteral(" -> repeat"));
        return;
    }
    m_havePeerId = true;
    m_lastPeerId = h.id;
    if (h.flags & FlagAborted) {
        note(at, what + QStringLiteral(" -> aborted by the user"));
        return;
    }
    note(at, what);
    if (!payload.isEmpty())
        onDataV3(h, payload, at);
}

void TSignSession::onControlPacket(const TPacketHeader &h, QByteArrayView payload, TSimTime at)
{
    if (payload.isEmpty())
        return;
    const auto code = uint8_t(payload[0]);
    if (code == kResetCode) {
        resetExchange();
        return;
    }
    // An answer counts only if it names the id of the packet now waiting. A late ack for packet 1
    // must not advance the reply while packet 2 is out.
    if (!m_reply || !m_reply->awaitingAck || h.id != m_reply->packets[m_reply->next].header.id)
        return;
    if (code == kAckCode)
        onAcknowledged(answerAt(at));
    else if (code == kNakCode)
        onNotAcknowledged(answerAt(at));
}

void TSignSession::onDataV3(const TPacketHeader &h, QByteArrayView payload, TSimTime at)
{
    const bool broadcast = h.address == 0;
    const bool requestMode = h.flags & FlagRequest;
    // A request needs a code byte and a 4-byte transaction id. A single byte is a closing letter,
    // and sizes 0 and 2 to 4 are ignored.
    if (payload.size() < 5) {
        if (payload.size() == 1)
            onClosing(payload[0], at);
        return;
    }
    TByteReader r(payload);
    const uint8_t code = r.u8();
    const uint32_t transactionId = r.u32();
    const QByteArrayView body = payload.sliced(5);
    if (broadcast) {
        m_requests.execute(code, body, m_counters);
        applyRequestedRestart(at);
        return;
    }
    // Executing a retried request again could repeat its effect, so the stored packets go out
    // instead, with their original ids.
    if (m_lastReply && m_lastReply->transactionId == transactionId) {
        note(at,
             QStringLiteral("   retried request %1: answered from the cache").arg(transactionId));
        sendReply(m_lastReply->packets, !requestMode, true, answerAt(at));
        return;
    }
    QByteArray reply;
    TByteWriter(reply).u32(transactionId);
    reply += m_requests.execute(code, body, m_counters);
    applyRequestedRestart(at);
    // Has to come before m_lastReply is replaced, because the stale reply is built from the
    // previous one. Only newly executed requests in request mode are counted; answers from the
    // cache are not.
    if (requestMode && m_settings.staleEvery > 0 &&
        ++m_freshReplies % uint64_t(m_settings.staleEvery) == 0)
        sendStaleReply(transactionId, answerAt(at));
    std::vector<TOutPacket> packets = makePackets(reply, requestMode);
    m_lastReply = TCachedReply{transactionId, reply, packets};
    sendReply(std::move(packets), !requestMode, true, answerAt(at));
}

// A reply that a late answer to an earlier request would look like: the previous reply, or,
// before there is one, an empty reply to the id before this one.
void TSignSession::sendStaleReply(uint32_t transactionId, TSimTime when)
{
    QByteArray stale;
    if (m_lastReply) {
        stale = m_lastReply->payload;
    } else {
        TByteWriter w(stale);
        w.u32(transactionId - 1);
        w.u32(TFileRequests::kOk);
    }
    note(when, QStringLiteral("   stale reply sent first (fault injection)"));
    // makePackets gives the old payload fresh packet ids, so the PC can tell the reply is stale
    // only by its transaction id.
    for (const TOutPacket &packet : makePackets(stale, true))
        transmit(3, packet, when);
}

void TSignSession::onNewerFraming(const TFrame &frame, TSimTime at)
{
    const TPacketHeader h = decodeHeader(3, frame.body);
    const QString what = describe(3, h, QByteArrayView(frame.body).sliced(24));
    if (!addressedHere(h) || h.address == 0 || h.control()) {
        note(at, what + QStringLiteral(" -> newer framing, not answered"));
        return;
    }
    // An older sign refuses the packet; its header tells the PC which level it speaks.
    note(at, what + QStringLiteral(" -> newer framing, refused"));
    sendControlPacket(3, kNakCode, h, answerAt(at));
}

void TSignSession::onFrameV1(const TFrame &frame, TSimTime at)
{
    const int level = m_settings.level;
    const TPacketHeader h = decodeHeader(level, frame.body);
    const QByteArrayView payload = QByteArrayView(frame.body).sliced(8);
    const QString what = describe(level, h, payload);
    if (!addressedHere(h)) {
        note(at, what + QStringLiteral(" -> for another sign"));
        onOtherSign();
        return;
    }
    const bool broadcast = h.address == 0;
    const bool continued = h.flags & FlagContinued;
    // Tested before the checksum, so a packet out of sequence gets neither ack nor nak. The cast
    // makes the count wrap: after 255 the next byte is 0, where plain int arithmetic would expect
    // 256.
    if (continued && m_seqSynced && h.seq != m_lastSeq && h.seq != uint8_t(m_lastSeq + 1)) {
        note(at, what + QStringLiteral(" -> out of sequence"));
        return;
    }
    if (packetChecksum(level, frame.body) != frame.checksum) {
        note(at, what + QStringLiteral(" -> bad checksum"));
        if (!broadcast)
            sendRaw(kNakCode, answerAt(at));
        return;
    }
    ++m_counters.received;
    if (!broadcast)
        sendRaw(kAckCode, answerAt(at));
    // A continued packet repeats when its sequence byte does; a first packet (which restarts the
    // count) when it comes again unchanged before the PC has shown that it got the ack.
    const bool repeat = m_seqSynced && h.seq == m_lastSeq &&
                        (continued || (m_repeatWindow && frame.body == m_lastAccepted));
    if (repeat) {
        note(at, what + QStringLiteral(" -> repeat"));
        return;
    }
    m_seqSynced = true;
    m_lastSeq = h.seq;
    m_lastAccepted = frame.body;
    // Only a first packet meant for this sign opens the window; onRawControl closes it on any
    // control code but reset.
    m_repeatWindow = !continued && !broadcast;
    if (h.flags & FlagAborted) {
        note(at, what + QStringLiteral(" -> aborted by the user"));
        m_commands.abandon();
        m_reply.reset();
        return;
    }
    note(at, what);
    if (payload.isEmpty())
        return;
    // A closing letter also goes on to m_commands.start below. It is handled first, so that the
    // restart for 'z' does not wipe out a command just begun.
    if (!continued && payload.size() == 1)
        onClosing(payload[0], at);
    if (continued) {
        m_commands.append(payload);
    } else {
        m_reply.reset();
        m_readyOwed = false;
        m_commands.start(payload);
    }
    // Taken even for a broadcast, whose reply is then dropped. Level 0 sends the first packet at
    // once; level 1 holds it until the PC's ready code.
    std::optional<QByteArray> reply = m_commands.takeReply();
    if (reply && !broadcast)
        sendReply(makePackets(*reply, false), true, level == 0, answerAt(at));
}

// 'y' ends a file exchange; 'z' restarts the sign's program so that it takes up new files.
void TSignSession::onClosing(char letter, TSimTime at)
{
    if (letter == 'y') {
        note(at, QStringLiteral("   closing 'y': exchange ended"));
        m_requests.reset();
    } else if (letter == 'z') {
        restartProgram(QStringLiteral("closing 'z'"), at);
    }
}

void TSignSession::onRawCommand(const TRawCommands::TCommand &command, TSimTime at)
{
    const bool restart = command.kind == TRawCommands::TKind::Restart;
    const QString digits = QStringLiteral("%1%2")
                               .arg(command.group, 2, 16, QLatin1Char('0'))
                               .arg(command.address, 2, 16, QLatin1Char('0'))
                               .toUpper();
    const QString what = QStringLiteral("rx text ") +
                         (restart ? QStringLiteral("^restart") : QStringLiteral("^clear")) + digits;
    // The same zero-matches-any rule as addressedHere, needed again because a text command has no
    // packet header. Group comes first in the logged digits: group 0, address 10 reads "000A".
    if ((command.address != 0 && command.address != m_id.address) ||
        (command.group != 0 && command.group != m_id.group)) {
        note(at, what + QStringLiteral(" -> for another sign"));
        return;
    }
    note(at, what);
    if (restart)
        restartProgram(QStringLiteral("^restart"), at);
    else
        m_device.clearMemory(QStringLiteral("^clear"));
}

void TSignSession::onRawControl(uint8_t byte, TSimTime at)
{
    if (!isRawControl(byte)) {
        m_controlRun = {};
        return;
    }
    TControlRun &run = m_controlRun;
    // The first code of a run is acted on at once and the next two are absorbed, so one survivor
    // of three is enough. The gap runs from the previous code: acks at 0, 400 and 800 ms are one
    // run, and a fourth starts another.
    if (run.count > 0 && run.code == byte && run.count < kControlRunLength &&
        at - run.last <= kControlRunGap) {
        ++run.count;
        run.last = at;
        return;
    }
    run = {byte, 1, at};
    note(at, QStringLiteral("rx control 0x%1").arg(byte, 2, 16, QLatin1Char('0')));
    // Returning before the window is closed matters: a resent first packet arrives behind its own
    // reset, and would otherwise be executed twice.
    if (byte == kResetCode)
        return; // level 1 sends it before every packet
    m_repeatWindow = false;
    const bool awaiting = m_reply && m_reply->awaitingAck;
    switch (byte) {
    case kAckCode:
        if (awaiting)
            onAcknowledged(answerAt(at));
        else if (m_readyOwed)
            sendRaw(kReadyCode, answerAt(at)); // the PC missed our ready and asks again
        break;
    case kNakCode:
        if (awaiting)
            onNotAcknowledged(answerAt(at));
        break;
    case kReadyCode:
        // The PC is ready for the reply; a second ready means it lost it: start again.
        if (m_settings.level == 1 && m_reply) {
            m_reply->started = true;
            m_reply->next = 0;
            m_reply->tries = 0;
            sendCurrent(answerAt(at));
        }
        break;
    default:
        break;
    }
}

uint32_t TSignSession::newPacketId()
{
    std::uniform_int_distribution<uint32_t> ids(0, 2147483646u);
    uint32_t id;
    // Two packets in a row must differ in id, or a receiver that compares ids, as onFrameV3 does,
    // would discard the second as a repeat.
    do {
        id = ids(m_random);
    } while (id == m_lastPacketId);
    m_lastPacketId = id;
    return id;
}

std::vector<TSignSession::TOutPacket> TSignSession::makePackets(QByteArrayView payload,
                                                                bool requestMode)
{
    std::vector<TOutPacket> packets;
    // A payload one byte over kMaxPayloadSent makes two packets, the second holding 1 byte and
    // flagged as continued. An empty payload makes none. m_seq wraps from 255 to 0.
    for (qsizetype pos = 0; pos < payload.size(); pos += kMaxPayloadSent) {
        TOutPacket p;
        p.header.address = m_id.address;
        p.header.seq = m_seq++;
        p.header.flags = uint8_t((requestMode ? FlagRequest : 0) | (pos > 0 ? FlagContinued : 0));
        p.header.group = m_id.group;
        p.header.level = uint8_t(m_settings.level);
        if (m_settings.level >= 2)
            p.header.id = newPacketId();
        p.payload = payload.sliced(pos, std::min<qsizetype>(kMaxPayloadSent, payload.size() - pos))
                        .toByteArray();
        packets.push_back(std::move(p));
    }
    return packets;
}

TSimTime TSignSession::transmit(int framing, const TOutPacket &packet, TSimTime when)
{
    QByteArray bytes = encodePacket(framing, packet.header, packet.payload);
    ++m_packetsSent;
    ++m_counters.sent;
    // Damages only the local copy, so a retransmission starts from intact data. Control packets
    // are counted here too, raw codes from sendRaw are not. With a 24-byte header and 10 bytes of
    // payload the index is 7 + 24 + 5 = 36.
    if (m_settings.corruptEvery > 0 && m_packetsSent % uint64_t(m_settings.corruptEvery) == 0) {
        const qsizetype at = 7 + headerSizeFor(framing) + packet.payload.size() / 2;
        bytes[at] = char(bytes[at] ^ 0xFF);
    }
    return m_line.send(bytes, when);
}

void TSignSession::sendRaw(uint8_t code, TSimTime when)
{
    m_line.send(QByteArray(kControlRunLength, char(code)), when);
}

void TSignSession::sendControlPacket(int framing, uint8_t code, const TPacketHeader &answered,
                                     TSimTime when)
{
    TOutPacket p;
    p.header.address = m_id.address;
    // The sequence byte and id are copied from the packet being answered, so that the sender can
    // match the answer to it.
    p.header.seq = answered.seq;
    p.header.flags = FlagControl;
    p.header.group = m_id.group;
    p.header.level = uint8_t(m_settings.level);
    p.header.id = answered.id;
    p.payload = QByteArray(1, char(code));
    transmit(framing, p, when);
}

void TSignSession::sendReply(std::vector<TOutPacket> packets, bool acknowledged, bool started,
                             TSimTime when)
{
    // Without acknowledgement all packets are handed to the line with the same start time, and no
    // timer or retry is kept.
    if (!acknowledged) {
        m_reply.reset();
        for (const TOutPacket &packet : packets)
            transmit(m_settings.level, packet, when);
        return;
    }
    m_reply = TPendingReply{};
    m_reply->packets = std::move(packets);
    m_reply->started = started;
    if (started)
        sendCurrent(when);
}

void TSignSession::sendCurrent(TSimTime when)
{
    // Needs m_reply set and next within its packets. The timeout counts from the time transmit
    // returned, not from when: if that is 200 ms later, a 1000 ms timeout ends at when + 1200 ms.
    // The max keeps the deadline after when even for a zero timeout, so a timer never falls due at
    // the moment it is set.
    TPendingReply &reply = *m_reply;
    const TSimTime gone = transmit(m_settings.level, reply.packets[reply.next], when);
    reply.awaitingAck = true;
    reply.deadline = std::max(gone + m_settings.ackTimeout, when + TSimTime(1));
    ++reply.tries;
}

void TSignSession::onAcknowledged(TSimTime when)
{
    TPendingReply &reply = *m_reply;
    reply.awaitingAck = false;
    // The allowance of tries is per packet, not per reply. The reference above is dead once
    // m_reply is reset.
    reply.tries = 0;
    if (++reply.next < reply.packets.size()) {
        sendCurrent(when);
        return;
    }
    m_reply.reset();
    if (m_settings.level == 1) {
        sendRaw(kReadyCode, when);
        m_readyOwed = true;
    }
}

void TSignSession::onNotAcknowledged(TSimTime when)
{
    // tries counts sends, the first included, and naks and timeouts both lead here. With sendTries
    // 10 the packet goes out ten times and the tenth failure drops the whole reply.
    if (m_reply->tries >= m_settings.sendTries) {
        note(when, QStringLiteral("   reply given up: never acknowledged"));
        m_reply.reset();
        return;
    }
    sendCurrent(when);
}

} // namespace sg::sim
