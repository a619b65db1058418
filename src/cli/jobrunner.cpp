#include "cli/jobrunner.h"

#include "cli/clierror.h"
#include "cli/progressbar.h"
#include "shell/errorlist.h"
#include "shell/job.h"
#include "shell/jobhost.h"
#include "shell/jobthread.h"
#include "shell/queuedcall.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace sg {
namespace {

// The job's progress goes to the bar; what it runs "on the user-interface thread" (page
// rendering with the editor and its fonts) runs on the main thread, which waits in the event
// loop meanwhile.
class TConsoleJobHost : public JobHost {
public:
    explicit TConsoleJobHost(TProgressBar &bar) : m_bar(bar) {}

    void showProgress(const TJob &job) override { m_bar.Show(job); }
    void closeProgress() override {}
    void releaseJob() override {}
    void callOnUiThread(TJob &job, const std::function<void()> &call) override
    {
        runQueuedCall(QCoreApplication::instance(), job.cancelFlag(), call);
    }

private:
    TProgressBar &m_bar;
};

} // namespace

void TJobRunner::CheckInterrupted() const
{
    if (Interrupted())
        throw TCliError(kExitInterrupted, QString::fromLatin1(kUserBreakText));
}

void TJobRunner::Interrupt()
{
    m_interrupted.store(true);
    if (m_running)
        m_running->cancel();
}

void TJobRunner::Run(TJob &job, TProgressBar &bar)
{
    CheckInterrupted();
    TConsoleJobHost host(bar);
    {
        TJobThread thread(job, host);
        QEventLoop loop;
        QObject::connect(&thread, &TJobThread::finished, &loop, &QEventLoop::quit);
        m_running = &thread;
        thread.start();
        loop.exec();
        m_running = nullptr;
    }
    const bool done = job.Outcome() == TJob::EOutcome::Done;
    bar.Finish(done && ErrorList().isEmpty());
    if (job.Outcome() == TJob::EOutcome::Cancelled)
        throw TCliError(kExitInterrupted, QString::fromLatin1(kUserBreakText));
    CheckInterrupted();
    if (!done)
        throw TCliError(kExitFailed, job.StatusText());
    if (!ErrorList().isEmpty())
        throw TCliError(kExitFailed, ErrorList().lines());
}

} // namespace sg
