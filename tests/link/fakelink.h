#pragma once

#include "link/communication.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace sg::test {

// A link over byte queues with a virtual clock. The sign is a callback that sees every
// chunk the link flushes and may queue bytes for the link to read. A read that finds too
// few bytes takes what there is, moves the clock on by the time-out and times out.
class TFakeLink : public TCommunication {
public:
    // level: the protocol level the link opens with; kStoredLevel reads it from the settings.
    static constexpr int kStoredLevel = -1;
    explicit TFakeLink(int level);

    std::function<void(TFakeLink &, const QByteArray &)> sign;

    void queue(const QByteArray &bytes) { m_input.append(bytes); }
    qsizetype pendingInput() const { return m_input.size(); }

    struct TFlush {
        qint64 atMs;
        QByteArray bytes;
    };
    const QList<TFlush> &flushes() const { return m_flushes; }
    const QByteArray &written() const { return m_written; }
    void clearWritten();
    qint64 nowMs() const { return m_nowMs; }
    // Time-outs of the reads that timed out, in order.
    const QList<int> &timeouts() const { return m_timeouts; }
    int drains() const { return m_drains; }

    void ReadRaw(void *buffer, int count) override;
    void WriteRaw(const void *buffer, int count) override;
    void Purge(int flags) override;
    void Pause(int ms) override;

protected:
    void FlushOutput() override;

private:
    QByteArray m_input;
    QByteArray m_pending;
    QByteArray m_written;
    QList<TFlush> m_flushes;
    QList<int> m_timeouts;
    qint64 m_nowMs = 0;
    int m_drains = 0;
};

// Timings shortened for tests; the fake link's clock is virtual anyway.
TLinkTimings shortTimings();

} // namespace sg::test
