#include "modem.h"

namespace sg::sim {
namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kBackspace = 8;
constexpr int kEscapeLength = 3;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The number after a command letter; a missing number counts as 0.
int takeNumber(QByteArrayView text, qsizetype &pos)
{
    int value = 0;
    while (pos < text.size() && isDigit(text[pos]) && value < 1000)
        value = value * 10 + (text[pos++] - '0');
    return value;
}

} // namespace

THayesModem::THayesModem(const TModemSettings &settings, TLineOutput &line,
                         TModemTerminal &terminal, TTranscriptSink transcript)
    : m_settings(settings), m_line(line), m_terminal(terminal), m_transcript(std::move(transcript))
{
}

void THayesModem::note(TSimTime at, const QString &text) const
{
    if (m_transcript)
        m_transcript(at, text);
}

void THayesModem::respond(QByteArrayView text, TSimTime at)
{
    QByteArray line("\r\n");
    line += text;
    line += "\r\n";
    m_line.send(line, at);
}

TSimTime THayesModem::sendData(QByteArrayView bytes, TSimTime earliest)
{
    return m_dataMode ? m_line.send(bytes, earliest) : earliest;
}

void THayesModem::receive(uint8_t byte, TSimTime at)
{
    if (m_dataMode)
        dataByte(byte, at);
    else
        commandByte(byte, at);
}

void THayesModem::commandByte(uint8_t byte, TSimTime at)
{
    if (m_echo)
        m_line.send(QByteArrayView(reinterpret_cast<const char *>(&byte), 1), at);
    if (byte == kLF)
        return;
    if (byte == kBackspace) {
        if (!m_lineBuffer.isEmpty())
            m_lineBuffer.chop(1);
        return;
    }
    if (byte != kCR) {
        // A command line begins with "AT"; whatever comes before it is not heard.
        const char c = upper(char(byte));
        if (m_lineBuffer.isEmpty() ? c != 'A' : (m_lineBuffer.size() == 1 && c != 'T')) {
            m_lineBuffer = c == 'A' ? QByteArray(1, char(byte)) : QByteArray();
            return;
        }
        if (m_lineBuffer.size() < kMaxLine)
            m_lineBuffer += char(byte);
        else
            m_lineOverflow = true;
        return;
    }
    const QByteArray line = m_lineBuffer.trimmed();
    const bool overflow = m_lineOverflow;
    m_lineBuffer.clear();
    m_lineOverflow = false;
    if (line.isEmpty())
        return;
    note(at, QStringLiteral("rx modem line \"%1\"").arg(QString::fromLatin1(line)));
    if (overflow)
        respond("ERROR", at);
    else
        executeLine(line, at);
}

void THayesModem::executeLine(const QByteArray &line, TSimTime at)
{
    if (line.size() < 2)
        return; // a lone "A" is no command
    if (executeCommands(QByteArrayView(line).sliced(2), at))
        return;
    respond("ERROR", at);
}

bool THayesModem::executeCommands(QByteArrayView commands, TSimTime at)
{
    qsizetype pos = 0;
    while (pos < commands.size()) {
        const char letter = upper(commands[pos++]);
        switch (letter) {
        case ' ':
            break;
        case 'D': {
            const QByteArray result = m_settings.dialResult;
            note(at, QStringLiteral("   dialled %1: %2")
                         .arg(QString::fromLatin1(commands.sliced(pos).toByteArray().trimmed()),
                              QString::fromLatin1(result)));
            respond(result, at);
            if (result.first(std::min<qsizetype>(7, result.size())).toUpper() == "CONNECT") {
                m_call = true;
                m_dataMode = true;
                m_lastDataAt = at;
                m_pluses = 0;
                m_terminal.modemCallChanged();
            }
            return true; // the rest of the line was the number
        }
        case 'E': {
            const int value = takeNumber(commands, pos);
            if (value > 1)
                return false;
            m_echo = value == 1;
            break;
        }
        case 'H':
            if (takeNumber(commands, pos) > 1)
                return false;
            hangUp();
            break;
        case 'Z':
            takeNumber(commands, pos);
            m_echo = true;
            hangUp();
            break;
        case 'Q':
        case 'V':
        case 'L':
        case 'M':
        case 'X':
            takeNumber(commands, pos);
            break;
        case 'S': {
            if (pos >= commands.size() || !isDigit(commands[pos]))
                return false;
            takeNumber(commands, pos);
            if (pos >= commands.size() || commands[pos] != '=')
                return false;
            ++pos;
            takeNumber(commands, pos);
            break;
        }
        case '&':
            if (pos >= commands.size())
                return false;
            ++pos;
            takeNumber(commands, pos);
            break;
        default:
            return false;
        }
    }
    respond("OK", at);
    return true;
}

void THayesModem::hangUp()
{
    if (!m_call)
        return;
    m_call = false;
    m_dataMode = false;
    m_terminal.modemCallChanged();
}

void THayesModem::dataByte(uint8_t byte, TSimTime at)
{
    if (m_pluses > 0) {
        if (byte == '+' && m_pluses < kEscapeLength && at - m_lastPlusAt <= m_settings.guard) {
            ++m_pluses;
            m_lastPlusAt = at;
            return;
        }
        releasePluses(at);
    }
    if (byte == '+' && at - m_lastDataAt >= m_settings.guard) {
        m_pluses = 1;
        m_lastPlusAt = at;
        return;
    }
    m_terminal.modemData(byte, at);
    m_lastDataAt = at;
}

// Pluses that did not make an escape were data after all.
void THayesModem::releasePluses(TSimTime at)
{
    for (int i = 0; i < m_pluses; ++i)
        m_terminal.modemData('+', at);
    m_pluses = 0;
    m_lastDataAt = at;
}

std::optional<TSimTime> THayesModem::nextTimer() const
{
    if (m_pluses == 0)
        return std::nullopt;
    // After the third plus: the guard time of silence; before it: the longest pause allowed.
    return m_lastPlusAt + m_settings.guard + (m_pluses < kEscapeLength ? TSimTime(1) : TSimTime(0));
}

void THayesModem::tick(TSimTime now)
{
    const std::optional<TSimTime> due = nextTimer();
    if (!due || now < *due)
        return;
    if (m_pluses < kEscapeLength) {
        releasePluses(*due);
        return;
    }
    m_pluses = 0;
    m_dataMode = false;
    note(*due, QStringLiteral("rx modem escape \"+++\""));
    respond("OK", *due);
}

} // namespace sg::sim
