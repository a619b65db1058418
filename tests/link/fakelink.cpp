/*
 * Plays the serial line in memory, with no real waiting. Written bytes gather until FlushOutput
 * hands them to the sign callback, whose queued answer is what ReadRaw takes next. Time passes
 * only when a read times out or Pause is called.
 */
#include "fakelink.h"

#include "base/errors.h"

#include <cstring>

namespace sg::test {

TLinkTimings shortTimings()
{
    TLinkTimings t;
    t.DefaultTimeout = 20;
    t.AckTimeout = 10;
    t.RepeatGap = 100;
    t.DrainQuiet = 5;
    t.DrainLimit = 50;
    t.ModemGuard = 30;
    return t;
}

TFakeLink::TFakeLink(int level)
{
    // Without a fixed level the link takes its level from the settings when it opens.
    if (level != kStoredLevel)
        SetFixedProtocol(level);
}

void TFakeLink::clearWritten()
{
    m_written.clear();
    m_flushes.clear();
}

void TFakeLink::ReadRaw(void *buffer, int count)
{
    if (!IsOpen())
        throw ESgappException(ESgappException::PortNotOpen);
    if (Aborted())
        throw EUserBreak();
    const int take = int(std::min<qsizetype>(count, m_input.size()));
    std::memcpy(buffer, m_input.constData(), size_t(take));
    m_input.remove(0, take);
    // The bytes that were there are used up: with 2 of 4 queued, both are gone when the time-out
    // is thrown.
    if (take < count) {
        m_nowMs += Timeout();
        m_timeouts.append(Timeout());
        throw ESgappException(ESgappException::Timeout);
    }
}

void TFakeLink::WriteRaw(const void *buffer, int count)
{
    if (!IsOpen())
        throw ESgappException(ESgappException::PortNotOpen);
    if (Aborted())
        throw EUserBreak();
    m_pending.append(static_cast<const char *>(buffer), count);
    m_written.append(static_cast<const char *>(buffer), count);
}

void TFakeLink::FlushOutput()
{
    if (m_pending.isEmpty())
        return;
    // Pending bytes are cleared before the callback runs, so a sign that makes the link flush
    // again can't be handed the same chunk twice.
    const QByteArray chunk = m_pending;
    m_pending.clear();
    m_flushes.append({m_nowMs, chunk});
    if (sign)
        sign(*this, chunk);
}

void TFakeLink::Purge(int flags)
{
    TCommunication::Purge(flags);
    if (flags & (PurgeAbortRead | PurgeClearInput | PurgeDrain))
        m_input.clear();
    if (flags & PurgeDrain)
        ++m_drains;
}

void TFakeLink::Pause(int ms)
{
    if (Aborted())
        throw EUserBreak();
    m_nowMs += ms;
}

} // namespace sg::test
