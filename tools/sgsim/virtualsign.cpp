/*
 * Simulates a serial line with its signs and an optional modem, as a discrete-event loop on the
 * caller's clock. Input bytes wait in a paced queue until advance() hands them to the modem, or
 * straight to every sign when there is none. What the signs send goes back through the modem or
 * the UART into the output queue. nextWakeup() tells the caller when to come again.
 */
#include "virtualsign.h"

#include "base/errors.h"

namespace sg::sim {

TSimTime TVirtualSign::byteTimeFor(int baud)
{
    // Zero means an unpaced line, and returning here also keeps the division below from a zero
    // divisor.
    if (baud <= 0)
        return TSimTime::zero();
    // Ten bits take 10 s / baud; at 9600 that is 1041666 ns, the fraction being dropped.
    return TSimTime(std::chrono::nanoseconds(std::chrono::seconds(10)).count() / baud);
}

TVirtualSign::TVirtualSign(const TVirtualSignSettings &settings,
                           const std::vector<TSimFileStore *> &stores, TTranscriptSink transcript)
    : m_input(byteTimeFor(settings.baud)), m_output(byteTimeFor(settings.baud)), m_uart(m_output),
      m_signOutput(*this)
{
    if (settings.signs.empty() || stores.size() != settings.signs.size())
        throw Exception(QStringLiteral("Every sign on the line needs its own store."));
    const bool bus = settings.signs.size() > 1;
    TSignSettings signSettings = settings.sign;
    signSettings.traits.baud = settings.baud;
    for (size_t i = 0; i < settings.signs.size(); ++i) {
        const TSignIdentity id = settings.signs[i];
        TTranscriptSink sink = transcript;
        // An empty transcript stays empty instead of being wrapped in a lambda that would call it.
        if (bus && transcript) {
            sink = [transcript, prefix = QStringLiteral("sign %1: ").arg(id.address)](
                       TSimTime at, const QString &line) { transcript(at, prefix + line); };
        }
        m_signs.push_back(
            std::make_unique<TSignSession>(signSettings, id, *stores[i], m_signOutput, sink));
    }
    if (settings.modem) {
        TModemTerminal &terminal = *this;
        m_modem =
            std::make_unique<THayesModem>(settings.modemSettings, m_uart, terminal, transcript);
    }
}

TVirtualSign::~TVirtualSign() = default;

TSimTime TVirtualSign::TSignOutput::send(QByteArrayView bytes, TSimTime earliest)
{
    // Looked up on each send, because the signs get this output before the constructor creates the
    // modem.
    if (m_owner.m_modem)
        return m_owner.m_modem->sendData(bytes, earliest);
    return m_owner.m_uart.send(bytes, earliest);
}

void TVirtualSign::toSigns(uint8_t byte, TSimTime at)
{
    for (const std::unique_ptr<TSignSession> &sign : m_signs)
        sign->receive(byte, at);
}

void TVirtualSign::modemCallChanged()
{
    for (const std::unique_ptr<TSignSession> &sign : m_signs)
        sign->reconnected();
}

std::optional<TSimTime> TVirtualSign::nextTimer() const
{
    std::optional<TSimTime> due;
    for (const std::unique_ptr<TSignSession> &sign : m_signs) {
        const std::optional<TSimTime> signDue = sign->nextTimer();
        if (signDue && (!due || *signDue < *due))
            due = signDue;
    }
    if (m_modem) {
        const std::optional<TSimTime> modemDue = m_modem->nextTimer();
        if (modemDue && (!due || *modemDue < *due))
            due = modemDue;
    }
    return due;
}

void TVirtualSign::advance(TSimTime now)
{
    // Events run in the order of their own times, so the outcome does not depend on how late
    // the caller comes.
    for (;;) {
        const std::optional<TSimTime> byteDue = m_input.nextDue();
        const std::optional<TSimTime> timerDue = nextTimer();
        // On a tie the byte goes before the timer: with both due at 5 ms and now at 7 ms, the byte
        // is delivered first, then both due times are read again, as the byte may have moved the
        // timer.
        if (byteDue && *byteDue <= now && (!timerDue || *byteDue <= *timerDue)) {
            const uint8_t byte = m_input.front();
            m_input.pop();
            if (m_modem)
                m_modem->receive(byte, *byteDue);
            else
                toSigns(byte, *byteDue);
        } else if (timerDue && *timerDue <= now) {
            // Every sign is ticked, even if the timer belongs to another, and with the due time
            // rather than now. A tick must clear or move on the timer that was due, or this loop
            // would not end.
            for (const std::unique_ptr<TSignSession> &sign : m_signs)
                sign->tick(*timerDue);
            if (m_modem)
                m_modem->tick(*timerDue);
        } else {
            return;
        }
    }
}

std::optional<TSimTime> TVirtualSign::nextWakeup() const
{
    std::optional<TSimTime> due = nextTimer();
    // Queued output counts too, so that the caller wakes to collect it; an empty result means
    // nothing is pending.
    for (const std::optional<TSimTime> &other : {m_input.nextDue(), m_output.nextDue()}) {
        if (other && (!due || *other < *due))
            due = other;
    }
    return due;
}

} // namespace sg::sim
