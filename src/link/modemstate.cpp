/*
 * Keeps one program-wide record of the modem call behind a mutex, so callers on different threads
 * see each change whole.
 */
#include "link/modemstate.h"

#include <QMutex>

namespace sg {
namespace {

struct TModemState {
    QMutex mutex;
    bool connected = false;
    QDateTime connectTime;
};

TModemState &state()
{
    static TModemState s;
    return s;
}

} // namespace

bool ModemConnected()
{
    QMutexLocker lock(&state().mutex);
    return state().connected;
}

QDateTime ModemConnectTime()
{
    QMutexLocker lock(&state().mutex);
    return state().connectTime;
}

void SetModemConnected(const QDateTime &connectTime)
{
    QMutexLocker lock(&state().mutex);
    state().connected = true;
    state().connectTime = connectTime;
}

void ClearModemConnected()
{
    // The connect time is left as it was, so it describes a current call only while the flag is
    // set.
    QMutexLocker lock(&state().mutex);
    state().connected = false;
}

} // namespace sg
