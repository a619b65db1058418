#pragma once

#include <QDateTime>

namespace sg {

// Whether a modem call is connected, and since when. Program-wide; safe from any thread.
bool ModemConnected();
QDateTime ModemConnectTime();
void SetModemConnected(const QDateTime &connectTime);
void ClearModemConnected();

} // namespace sg
