#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace sg {

class TCommunication;
class TSerialComms;

// Who drives the modem. The Setup Comm dialog's dial thread tries each phase up to the
// link's Tries times and takes the modem's echo of "ATH" as the end of a hang-up; the send
// job runs each phase once, so that a read time-out ends the job, and waits for "OK".
enum class TModemDriver { Dialog, Job };

using TModemStatus = std::function<void(const QString &)>;

// Whether a phone number is a plain dial string: digits, ",", "W", "P", "T", "*", "#", "+"
// and spaces. Nothing else may reach an AT command.
bool IsDialString(const QString &phone);

// The Hayes-style dialogue with a modem on a serial link.
class TModemDialogue {
public:
    // portName names the link in the message shown when it does not open.
    TModemDialogue(TCommunication &link, QString portName, TModemDriver driver,
                   TModemStatus status);

    // Opens the link and dials. True when connected: ModemConnected is set and the link
    // stays open. Otherwise the link is closed.
    bool Dial(const QString &phone);
    // Hangs up and closes the link. ModemConnected is cleared however it ends; errors while
    // talking to the modem are ignored, only the user's break is raised.
    void HangUp();

private:
    void Send(QByteArrayView line);
    QString ReadNonEmptyLine();
    void ReadUntil(QStringView expected);
    void CommandPhase(const QByteArray &dialCommand);
    bool ConnectPhase();
    void Show(const QString &text) const;

    TCommunication &m_link;
    QString m_portName;
    TModemDriver m_driver;
    TModemStatus m_status;
};

// The send job's call of a modem sign on its serial link, and its hang-up.
bool DialSign(TSerialComms &link, const QString &phone, const TModemStatus &status);
void HangUpModem(TCommunication &link, const TModemStatus &status);

} // namespace sg
