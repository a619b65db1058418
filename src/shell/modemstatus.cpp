/*
 * Takes a snapshot of the modem call and turns it into status text, and reduces a Dial caption to
 * what can be dialled.
 */
#include "shell/modemstatus.h"

#include "link/modemstate.h"

#include <algorithm>

namespace sg {

TModemCall CurrentModemStatus()
{
    return TModemCall{ModemConnected(), ModemConnectTime()};
}

QString modemStatusText(const TModemCall &status, const QDateTime &now)
{
    if (!status.connected)
        return {};
    // A clock set back during the call would give a negative duration, so it counts as 0. 90061
    // seconds show as 25:01:01.
    const qint64 seconds = std::max<qint64>(0, status.connectTime.secsTo(now));
    return QStringLiteral("Connected %1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString dialableNumber(const QString &caption)
{
    QString number;
    for (const QChar c : caption) {
        // "Office 555-1234" gives "5551234".
        if ((c >= u'0' && c <= u'9') || c == u',')
            number += c;
    }
    return number;
}

} // namespace sg
