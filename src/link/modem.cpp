/*
 * Talks to a modem in text lines over a link. Dial opens the link, sends the set-up line, repeats
 * the command phase until the dial command is echoed, then reads lines until one decides the call.
 * HangUp escapes to command mode and ends the call. Local guard objects close the link on each way
 * out except a successful connect, and the connected flag is set or cleared along the way. The
 * driver chooses between many tries and one.
 */
#include "link/modem.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modemstate.h"
#include "link/serialcomms.h"

#include <QDateTime>
#include <QRegularExpression>

namespace sg {
namespace {

// Lines a phase reads while waiting for one it expects, before the modem counts as silent:
// a modem that keeps talking must not keep the dialogue going for ever.
constexpr int kLineBudget = 64;

bool sameText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

ESgappException silentModem()
{
    return ESgappException(ESgappException::Timeout);
}

} // namespace

bool IsDialString(const QString &phone)
{
    static const QRegularExpression dialString(QStringLiteral("^[0-9,WPTwpt*#+ ]+$"));
    // The pattern alone would accept a number made only of spaces; the trimmed test rejects it.
    return !phone.trimmed().isEmpty() && dialString.match(phone).hasMatch();
}

TModemDialogue::TModemDialogue(TCommunication &link, QString portName, TModemDriver driver,
                               TModemStatus status)
    : m_link(link), m_portName(std::move(portName)), m_driver(driver), m_status(std::move(status))
{
}

void TModemDialogue::Show(const QString &text) const
{
    if (m_status)
        m_status(text);
}

void TModemDialogue::Send(QByteArrayView line)
{
    m_link.WriteLine(line);
}

QString TModemDialogue::ReadNonEmptyLine()
{
    // Empty lines use up the budget too: 64 of them in a row end as a time-out, just as silence
    // does.
    for (int i = 0; i < kLineBudget; ++i) {
        QString line = m_link.ReadLine();
        if (!line.isEmpty())
            return line;
    }
    throw silentModem();
}

void TModemDialogue::ReadUntil(QStringView expected)
{
    // Lines that do not match are dropped. Each of the 64 rounds may itself read up to 64 lines,
    // so at most 4096 are read before giving up.
    for (int i = 0; i < kLineBudget; ++i) {
        if (sameText(ReadNonEmptyLine(), expected))
            return;
    }
    throw silentModem();
}

void TModemDialogue::CommandPhase(const QByteArray &dialCommand)
{
    // The modem repeats the command because Dial switched echo on with E1; for phone 123 the
    // awaited line is "ATD123".
    const QString echo = QString::fromLatin1(dialCommand);
    int triesLeft = m_driver == TModemDriver::Dialog ? m_link.Timings().Tries : 1;
    for (;;) {
        try {
            // Q0 V1 makes the modem answer in words, which the match on "OK" needs. Each retry
            // starts again from here.
            Send("AT Q0 V1");
            ReadUntil(u"OK");
            Send(dialCommand);
            ReadUntil(echo);
            return;
        } catch (const EUserBreak &) {
            // Rethrown first so that the user's break is not counted as a failed try.
            throw;
        } catch (const Exception &) {
            if (m_driver == TModemDriver::Job)
                throw;
            // With Tries at 60, the 60th failure ends the dialog's attempts; the job has already
            // rethrown its first error above.
            if (--triesLeft == 0)
                throw Exception(QStringLiteral("Modem failed"));
        }
    }
}

bool TModemDialogue::ConnectPhase()
{
    const auto giveUp = [this] {
        if (m_driver == TModemDriver::Job)
            throw silentModem();
        throw Exception(QStringLiteral("Modem timeout"));
    };
    // Time-outs and skipped lines are counted apart: triesLeft falls on each time-out, while the
    // 65th "OK" or "ERROR" gives up however many tries remain.
    int triesLeft = m_driver == TModemDriver::Dialog ? m_link.Timings().Tries : 1;
    int skipped = 0;
    for (;;) {
        QString line;
        try {
            line = ReadNonEmptyLine();
        } catch (const ESgappException &e) {
            if (e.code() != ESgappException::Timeout)
                throw;
            if (--triesLeft == 0)
                giveUp();
            continue;
        }
        // "ERROR" is no failure yet: the modem may still connect.
        if (sameText(line, u"OK") || sameText(line, u"ERROR")) {
            if (++skipped > kLineBudget)
                giveUp();
            continue;
        }
        Show(QStringLiteral("Dialing...") + line);
        // Only the first seven characters count, so "CONNECT 9600" succeeds too. Any other line
        // that gets here, such as "BUSY", ends the call as not connected.
        if (sameText(QStringView(line).left(7), u"CONNECT")) {
            // The link slot keeps an open link after its holder leaves only while this flag is
            // set.
            SetModemConnected(QDateTime::currentDateTime());
            return true;
        }
        return false;
    }
}

bool TModemDialogue::Dial(const QString &phone)
{
    if (!IsDialString(phone))
        throw Exception(QStringLiteral("Invalid phone number."));
    const QByteArray dialCommand = "ATD" + phone.toLatin1();

    bool connected = false;
    // Reads connected by reference on leaving the scope, so a failed open, an error or a refused
    // call closes the link.
    struct TCloseUnlessConnected {
        TCommunication &link;
        const bool &connected;
        ~TCloseUnlessConnected()
        {
            if (!connected)
                link.Close();
        }
    } closer{m_link, connected};

    try {
        m_link.Open(false);
    } catch (const EUserBreak &) {
        throw;
    } catch (const Exception &) {
        throw Exception(QStringLiteral("Can not open ") + m_portName + QLatin1Char('.'));
    }
    m_link.SetTimeout(m_link.Timings().DefaultTimeout);
    // Open clears the link's abort; a stop asked for before it still counts.
    if (m_link.AbortRequested())
        throw EUserBreak();
    Show(QStringLiteral("Dialing..."));
    // The reply is not read here; the ReadUntil calls that follow consume it.
    Send("AT E1 L2 M1 S0=0");
    CommandPhase(dialCommand);
    connected = ConnectPhase();
    return connected;
}

void TModemDialogue::HangUp()
{
    // Destroyed after the catch blocks have run or rethrown, so the flag is cleared and the link
    // closed even on a user break.
    struct TEndCall {
        TCommunication &link;
        ~TEndCall()
        {
            ClearModemConnected();
            link.Close();
        }
    } endCall{m_link};

    try {
        m_link.ResetSession();
        Show(QStringLiteral("Hanging up..."));
        // Silence on both sides of "+++" makes the modem take it as the escape to command mode and
        // not as call data.
        m_link.Pause(m_link.Timings().ModemGuard);
        m_link.WriteText("+++");
        m_link.Pause(m_link.Timings().ModemGuard);
        ReadUntil(u"OK");
        Send("ATH");
        ReadUntil(m_driver == TModemDriver::Dialog ? u"ATH" : u"OK");
        Show(QStringLiteral("Hanging up...OK"));
    } catch (const EUserBreak &) {
        throw;
    } catch (const Exception &) {
        // A modem that does not answer is hung up all the same: the call is over for us.
    }
}

bool DialSign(TSerialComms &link, const QString &phone, const TModemStatus &status)
{
    return TModemDialogue(link, link.PortName(), TModemDriver::Job, status).Dial(phone);
}

void HangUpModem(TCommunication &link, const TModemStatus &status)
{
    TModemDialogue(link, QString(), TModemDriver::Job, status).HangUp();
}

} // namespace sg
