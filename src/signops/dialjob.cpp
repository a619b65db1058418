/*
 * Dials or hangs up the modem by running one TDialTask as a job. execute() leases the current
 * link, and Dial builds a new link for the task while HangUp hands it the leased one. Only a
 * connected call goes back into the lease. cancelHook() reaches the running task through m_task,
 * which m_taskMutex guards.
 */
#include "signops/dialjob.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modemstate.h"
#include "shell/jobhost.h"
#include "signops/createlink.h"
#include "signops/linktarget.h"

namespace sg {

// A phone of blanks counts as empty. m_phone reads m_settings, as the parameter is already moved
// from, so m_settings must stay declared before m_phone.
TDialJob::TDialJob(EMode mode, TCommSettings settings, QString phone, TLinkTimings timings)
    : TLinkJob(int(mode)), m_mode(mode), m_settings(std::move(settings)),
      m_phone(phone.trimmed().isEmpty() ? m_settings.Phone.trimmed() : phone.trimmed()),
      m_timings(timings)
{
}

void TDialJob::ShowStatus(const QString &text)
{
    // Kept because execute() throws the last text shown as the error when the task has no result.
    m_lastStatus = text;
    setState(StateStatus);
    setStatusText(text);
    showProgress();
}

void TDialJob::execute()
{
    TCurrentLink::TLease lease = acquireLink();
    const TDialTask::Result result = m_mode == EMode::Dial ? Dial(lease) : HangUp(lease);
    // Stored before anything below can throw, so Result() also holds after a cancelled or failed
    // job. The cancel check comes next, so that a cancelled job ends as a break and not with the
    // modem's text.
    m_result.store(result);
    checkCancelled();
    // The modem's last words ("Dialing...NO CARRIER", "Modem timeout") stay on screen.
    if (result == TDialTask::NoResult)
        throw Exception(m_lastStatus);
    host().closeProgress();
}

TDialTask::Result TDialJob::Dial(TCurrentLink::TLease &lease)
{
    if (ModemConnected())
        throw Exception(QStringLiteral("A modem call is already connected."));
    const TLinkTarget target = LinkTargetFor(m_settings);
    if (target.Kind != TLinkTarget::TKind::Serial)
        throw Exception(QStringLiteral("A modem is dialled through a COM port, not %1.")
                            .arg(m_settings.ComPort));
    // Whatever link was left goes before the port is opened for the call.
    lease.Take().reset();
    TDialTask task(EMode::Dial, CreateLink(target, m_timings), target.Port, m_phone,
                   [this](const QString &text) { ShowStatus(text); });
    const TDialTask::Result result = RunTask(task);
    // Any other outcome leaves the lease empty, as its former link was dropped above.
    if (result == TDialTask::Connected)
        lease.Set(task.TakeLink());
    return result;
}

TDialTask::Result TDialJob::HangUp(TCurrentLink::TLease &lease)
{
    if (!lease.Link()) {
        // No line to put down: the call, if the program thought it had one, is over.
        ClearModemConnected();
        return TDialTask::HungUp;
    }
    TDialTask task(EMode::HangUp, lease.Take(), QString(), QString(),
                   [this](const QString &text) { ShowStatus(text); });
    return RunTask(task);
}

TDialTask::Result TDialJob::RunTask(TDialTask &task)
{
    {
        // The lock covers only the setting of the pointer. Held during Run(), it would keep
        // cancelHook() waiting until the task had ended.
        std::lock_guard lock(m_taskMutex);
        m_task = &task;
    }
    // Clears the pointer even when Run() throws, so a late cancel cannot call Stop() on a task
    // that no longer exists.
    struct TForget {
        TDialJob &job;
        ~TForget()
        {
            std::lock_guard lock(job.m_taskMutex);
            job.m_task = nullptr;
        }
    } forget{*this};
    // A cancel that came before the task could be reached.
    if (isCancelled())
        task.Stop();
    return task.Run();
}

void TDialJob::cancelHook()
{
    TLinkJob::cancelHook();
    std::lock_guard lock(m_taskMutex);
    if (m_task)
        m_task->Stop();
}

std::unique_ptr<TJob> MakeDialJob(TDialJob::EMode mode, const QString &phone)
{
    return std::make_unique<TDialJob>(mode, TCommSettings::Load(), phone);
}

} // namespace sg
