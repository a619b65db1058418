/*
 * Runs execute() on the calling thread and turns the way it ends into an outcome. Other threads
 * may read the fields meanwhile, numbers as atomics and texts under m_textMutex. cancel() only
 * requests the end; checkCancelled() raises EUserBreak on the job's side, and run() catches it.
 */
#include "shell/job.h"

#include "base/errors.h"
#include "shell/jobhost.h"

namespace sg {

TJob::TJob(int kind) : m_kind(kind) {}

TJob::~TJob() = default;

QString TJob::StatusText() const
{
    QMutexLocker lock(&m_textMutex);
    return m_statusText;
}

QString TJob::SignCaption() const
{
    QMutexLocker lock(&m_textMutex);
    return m_signCaption;
}

void TJob::setStatusText(const QString &text)
{
    QMutexLocker lock(&m_textMutex);
    m_statusText = text;
}

void TJob::setSignCaption(const QString &caption)
{
    QMutexLocker lock(&m_textMutex);
    m_signCaption = caption;
}

void TJob::setProgress(int pos, int max)
{
    m_progressPos.store(pos);
    m_progressMax.store(max);
}

void TJob::showProgress()
{
    m_host->showProgress(*this);
}

void TJob::callOnUiThread(const std::function<void()> &call)
{
    m_host->callOnUiThread(*this, call);
}

void TJob::checkCancelled() const
{
    if (isCancelled())
        throw EUserBreak();
}

void TJob::cancel()
{
    // The flag comes first, so a wait that the hook ends already finds the job cancelled.
    m_cancel.cancel();
    cancelHook();
}

void TJob::run(JobHost &host)
{
    // showProgress(), callOnUiThread() and host() dereference this pointer, so they may be used
    // only from here on.
    m_host = &host;
    m_outcome.store(EOutcome::Running);
    QString failure;
    try {
        execute();
        m_outcome.store(isCancelled() ? EOutcome::Cancelled : EOutcome::Done);
        return;
    } catch (const EUserBreak &) {
        // EUserBreak without a cancel request is an ordinary failure and gets its own message.
        if (isCancelled()) {
            m_outcome.store(EOutcome::Cancelled);
            return;
        }
        failure = QString::fromLatin1(kUserBreakText);
    } catch (const Exception &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    m_outcome.store(isCancelled() ? EOutcome::Cancelled : EOutcome::Failed);
    // A cancelled job returns without calling the host, so no final message appears.
    if (isCancelled())
        return;
    setState(StateFinal);
    setStatusText(failure);
    host.showProgress(*this);
    host.releaseJob();
}

} // namespace sg
