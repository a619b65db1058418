#pragma once

#include <QDateTime>
#include <QString>

namespace sg {

// What the main window shows of a modem call: whether one is up and since when.
struct TModemCall {
    bool connected = false;
    QDateTime connectTime;
};

// The program's modem call as it stands now.
TModemCall CurrentModemStatus();

// "Connected " and the call's duration as hh:mm:ss (hours keep counting past a day);
// empty when no call is up.
QString modemStatusText(const TModemCall &status, const QDateTime &now);

// The number to dial from a caption of the Dial list: only its digits and commas.
QString dialableNumber(const QString &caption);

} // namespace sg
