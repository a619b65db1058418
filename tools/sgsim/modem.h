#pragma once

#include "lineoutput.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>

namespace sg::sim {

struct TModemSettings {
    QByteArray dialResult = "CONNECT 9600";
    std::chrono::milliseconds guard{1000};
};

// What sits behind the modem: the sign.
class TModemTerminal {
public:
    virtual ~TModemTerminal() = default;
    virtual void modemData(uint8_t byte, TSimTime at) = 0;
    // A call began or ended: the sign starts a fresh exchange.
    virtual void modemCallChanged() = 0;
};

// A Hayes-style modem in front of the sign. In command mode it echoes (E1), answers "OK" or
// "ERROR" to AT lines, answers ATD with the configured result line and goes to data mode when
// that line begins with "CONNECT". In data mode bytes pass both ways, except the escape: a
// guard time of silence, "+++", a guard time of silence, answered "OK" in command mode. ATH
// ends the call.
class THayesModem {
public:
    static constexpr qsizetype kMaxLine = 255;

    THayesModem(const TModemSettings &settings, TLineOutput &line, TModemTerminal &terminal,
                TTranscriptSink transcript = {});

    void receive(uint8_t byte, TSimTime at);
    // Bytes from the sign: they reach the line only in data mode.
    TSimTime sendData(QByteArrayView bytes, TSimTime earliest);
    void tick(TSimTime now);
    std::optional<TSimTime> nextTimer() const;

    bool callUp() const { return m_call; }
    bool dataMode() const { return m_dataMode; }

private:
    void commandByte(uint8_t byte, TSimTime at);
    void dataByte(uint8_t byte, TSimTime at);
    void releasePluses(TSimTime at);
    void executeLine(const QByteArray &line, TSimTime at);
    // Runs the commands after "AT"; false on one it does not know.
    bool executeCommands(QByteArrayView commands, TSimTime at);
    void hangUp();
    void respond(QByteArrayView text, TSimTime at);
    void note(TSimTime at, const QString &text) const;

    TModemSettings m_settings;
    TLineOutput &m_line;
    TModemTerminal &m_terminal;
    TTranscriptSink m_transcript;

    bool m_echo = true;
    bool m_call = false;
    bool m_dataMode = false;
    QByteArray m_lineBuffer;
    bool m_lineOverflow = false;

    TSimTime m_lastDataAt{};
    int m_pluses = 0;
    TSimTime m_lastPlusAt{};
};

} // namespace sg::sim
