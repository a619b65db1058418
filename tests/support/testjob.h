#pragma once

#include "base/errors.h"
#include "shell/job.h"
#include "shell/jobhost.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>

namespace sg::test {

// Stands in for a link's wait for a sign's answer: it lasts its whole time-out unless
// Abort ends it, and then raises "User break." as the link does.
class TFakeLinkWait {
public:
    void wait(int timeoutMs)
    {
        QMutexLocker lock(&m_mutex);
        m_waiting = true;
        m_waitingChanged.wakeAll();
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_aborted && !deadline.hasExpired())
            m_wake.wait(&m_mutex, deadline);
        m_waiting = false;
        if (m_aborted)
            throw EUserBreak();
        throw ESgappException(ESgappException::Timeout);
    }
    void Abort()
    {
        QMutexLocker lock(&m_mutex);
        m_aborted = true;
        m_wake.wakeAll();
    }
    bool isWaiting()
    {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_waitingChanged;
    bool m_aborted = false;
    bool m_waiting = false;
};

// A job whose work is given as a function; cancelling aborts its fake link.
class TScriptedJob : public TJob {
public:
    using Body = std::function<void(TScriptedJob &)>;
    explicit TScriptedJob(Body body, int kind = 1) : TJob(kind), m_body(std::move(body)) {}

    TFakeLinkWait link;
    std::atomic<bool> bodyEnded{false};

    using TJob::callOnUiThread;
    using TJob::checkCancelled;
    using TJob::host;
    using TJob::setProgress;
    using TJob::setSignCaption;
    using TJob::setState;
    using TJob::setStatusText;
    using TJob::showProgress;

protected:
    void execute() override
    {
        struct TMarkEnd {
            std::atomic<bool> &flag;
            ~TMarkEnd() { flag = true; }
        } mark{bodyEnded};
        m_body(*this);
    }
    void cancelHook() override { link.Abort(); }

private:
    Body m_body;
};

} // namespace sg::test
