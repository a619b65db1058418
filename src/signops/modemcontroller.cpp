/*
 * Runs one dial or hang-up at a time on a separate thread and reports to the dialog on the
 * controller's own thread. Start builds the job, its host and the thread; while m_job exists, a
 * run is in progress. Status texts and the thread's end both arrive as queued calls, and Finish
 * then clears the run away before it reports the result.
 */
#include "signops/modemcontroller.h"

#include "link/communication.h"
#include "link/currentlink.h"
#include "link/modemstate.h"
#include "shell/jobhost.h"
#include "shell/jobthread.h"
#include "shell/queuedcall.h"
#include "signops/commsettings.h"
#include "signops/dialjob.h"

#include <QPointer>

namespace sg {

// The job's side: status texts are posted to the controller's thread.
class TModemController::THost : public JobHost {
public:
    explicit THost(TModemController *controller) : m_controller(controller) {}

    void showProgress(const TJob &job) override
    {
        if (job.isCancelled())
            return;
        // The text is copied now because the job may be gone when the call runs. The QPointer
        // guards against a controller that has been destroyed by then.
        QMetaObject::invokeMethod(
            m_controller,
            [controller = QPointer<TModemController>(m_controller), text = job.StatusText()] {
                if (controller && controller->m_callbacks.Status)
                    controller->m_callbacks.Status(text);
            },
            Qt::QueuedConnection);
    }
    // There is no progress window to close here; the end of a run is reported through the thread's
    // finished signal.
    void closeProgress() override {}
    void releaseJob() override {}
    void callOnUiThread(TJob &job, const std::function<void()> &call) override
    {
        runQueuedCall(m_controller, job.cancelFlag(), call);
    }

private:
    TModemController *m_controller;
};

TModemController::TModemController(TSettingsStore &store, TLinkTimings timings, QObject *parent)
    : QObject(parent), m_store(store), m_timings(timings)
{
}

TModemController::~TModemController()
{
    // The thread is cancelled and waited for; its queued texts die with this object.
    m_thread.reset();
}

bool TModemController::ModemConnected() const
{
    return sg::ModemConnected();
}

void TModemController::Start(TMode mode, const QString &phone, TCallbacks callbacks)
{
    if (m_job)
        return;
    m_callbacks = std::move(callbacks);
    const auto jobMode = mode == TMode::Dial ? TDialJob::EMode::Dial : TDialJob::EMode::HangUp;
    // The settings are read at each start, so a run uses what is saved at that moment.
    m_job = std::make_unique<TDialJob>(jobMode, TCommSettings::Load(m_store), phone, m_timings);
    m_host = std::make_unique<THost>(this);
    // The thread refers to the job and the host, so it is made last and Finish destroys it first.
    m_thread = std::make_unique<TJobThread>(*m_job, *m_host);
    // Queued: the run's thread object is destroyed in Finish, after its signal has returned.
    connect(m_thread.get(), &TJobThread::finished, this, &TModemController::Finish,
            Qt::QueuedConnection);
    m_thread->start();
}

void TModemController::Stop()
{
    // This only asks the job to stop; the run counts as in progress until Finish has cleared it.
    if (m_job)
        m_job->cancel();
}

void TModemController::Finish()
{
    TResult result = TResult::None;
    // The job's result counts only if it ran to its end; otherwise the dialog gets None.
    if (m_job->Outcome() == TJob::EOutcome::Done) {
        if (m_job->Result() == TDialTask::Connected)
            result = TResult::Connected;
        else if (m_job->Result() == TDialTask::HungUp)
            result = TResult::HungUp;
    }
    m_thread.reset();
    m_host.reset();
    m_job.reset();
    // Taken out first: the dialog may start the next run from its callback.
    const TCallbacks callbacks = std::move(m_callbacks);
    // A moved-from std::function has an unspecified value, so the members are emptied explicitly.
    m_callbacks = {};
    if (callbacks.Finished)
        callbacks.Finished(result);
}

void TModemController::SetLinkAddress(int address, int group)
{
    CurrentLink().WithIdleLink([address, group](TCommunication &link) {
        link.SetAddress(address);
        link.SetGroup(group);
    });
}

} // namespace sg
