#pragma once

#include "modem.h"
#include "pacedqueue.h"
#include "signsession.h"

#include <memory>
#include <optional>
#include <vector>

namespace sg::sim {

struct TVirtualSignSettings {
    TSignSettings sign;
    // Every sign on the line (an RS485 bus when there are several), each with its own store.
    std::vector<TSignIdentity> signs{TSignIdentity{}};
    int baud = 0; // 0: the line is not paced
    bool modem = false;
    TModemSettings modemSettings;
};

// Everything behind the pseudo-terminal: the line paced as a UART both ways, the optional
// modem, and the signs on the line, each hearing every byte. Driven by the caller's clock: bytes
// read from the port go in with fromLine(), advance() delivers what has arrived by then and runs
// the timers, takeOutput() gives what has left the sign's UART by then.
class TVirtualSign : private TModemTerminal {
public:
    static constexpr qsizetype kMaxQueuedInput = 64 * 1024;

    // One store per sign, in the order of settings.signs. With several signs each transcript
    // line of a sign begins "sign <address>: ".
    TVirtualSign(const TVirtualSignSettings &settings, const std::vector<TSimFileStore *> &stores,
                 TTranscriptSink transcript = {});
    ~TVirtualSign() override;

    // A UART's time per byte at this rate: 10 bits.
    static TSimTime byteTimeFor(int baud);

    void fromLine(QByteArrayView bytes, TSimTime now) { m_input.push(bytes, now); }
    void advance(TSimTime now);
    QByteArray takeOutput(TSimTime now) { return m_output.takeDue(now); }
    std::optional<TSimTime> nextWakeup() const;
    bool wantsInput() const { return m_input.size() < kMaxQueuedInput; }

    const THayesModem *modem() const { return m_modem.get(); }
    const TSignSession &session(size_t index) const { return *m_signs.at(index); }

private:
    class TUart : public TLineOutput {
    public:
        explicit TUart(TPacedQueue &queue) : m_queue(queue) {}
        TSimTime send(QByteArrayView bytes, TSimTime earliest) override
        {
            return m_queue.push(bytes, earliest);
        }

    private:
        TPacedQueue &m_queue;
    };
    // The sign's output: through the modem when there is one.
    class TSignOutput : public TLineOutput {
    public:
        explicit TSignOutput(TVirtualSign &owner) : m_owner(owner) {}
        TSimTime send(QByteArrayView bytes, TSimTime earliest) override;

    private:
        TVirtualSign &m_owner;
    };

    void modemData(uint8_t byte, TSimTime at) override { toSigns(byte, at); }
    void modemCallChanged() override;
    void toSigns(uint8_t byte, TSimTime at);
    std::optional<TSimTime> nextTimer() const;

    TPacedQueue m_input;
    TPacedQueue m_output;
    TUart m_uart;
    TSignOutput m_signOutput;
    std::vector<std::unique_ptr<TSignSession>> m_signs;
    std::unique_ptr<THayesModem> m_modem;
};

} // namespace sg::sim
