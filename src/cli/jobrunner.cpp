#include "cli/jobrunner.h"

#include "cli/clierror.h"
#include "cli/progressbar.h"
#include "shell/directjobhost.h"
#include "shell/errorlist.h"
#include "shell/job.h"
#include "shell/jobthread.h"

#include <QEventLoop>

namespace sg {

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
    TDirectJobHost host;
    host.onProgress = [&bar](const TJob &j) { bar.Show(j); };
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
