#include "virtualsign.h"

namespace sg::sim {

TSimTime TVirtualSign::byteTimeFor(int baud)
{
    if (baud <= 0)
        return TSimTime::zero();
    return TSimTime(std::chrono::nanoseconds(std::chrono::seconds(10)).count() / baud);
}

TVirtualSign::TVirtualSign(const TVirtualSignSettings &settings, TSimFileStore &store,
                           TTranscriptSink transcript)
    : m_input(byteTimeFor(settings.baud)), m_output(byteTimeFor(settings.baud)), m_uart(m_output),
      m_signOutput(*this),
      m_sign(std::make_unique<TSignSession>(settings.sign, store, m_signOutput, transcript))
{
    if (settings.modem) {
        TModemTerminal &terminal = *this;
        m_modem =
            std::make_unique<THayesModem>(settings.modemSettings, m_uart, terminal, transcript);
    }
}

TVirtualSign::~TVirtualSign() = default;

TSimTime TVirtualSign::TSignOutput::send(QByteArrayView bytes, TSimTime earliest)
{
    if (m_owner.m_modem)
        return m_owner.m_modem->sendData(bytes, earliest);
    return m_owner.m_uart.send(bytes, earliest);
}

std::optional<TSimTime> TVirtualSign::nextTimer() const
{
    std::optional<TSimTime> due = m_sign->nextTimer();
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
        if (byteDue && *byteDue <= now && (!timerDue || *byteDue <= *timerDue)) {
            const uint8_t byte = m_input.front();
            m_input.pop();
            if (m_modem)
                m_modem->receive(byte, *byteDue);
            else
                m_sign->receive(byte, *byteDue);
        } else if (timerDue && *timerDue <= now) {
            m_sign->tick(*timerDue);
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
    for (const std::optional<TSimTime> &other : {m_input.nextDue(), m_output.nextDue()}) {
        if (other && (!due || *other < *due))
            due = other;
    }
    return due;
}

} // namespace sg::sim
