#pragma once

#include "link/dialtask.h"
#include "link/linktimings.h"
#include "shell/linkjob.h"
#include "signops/commsettings.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace sg {

// The modem's dial or hang-up as a job, for the main window's Dial and Hang-up commands and
// the Setup Comm dialog. Its status texts ("Dialing...", "Hanging up...OK", the message of
// a failure) are the job's status. A call that connects becomes the program's current link
// and stays so after the job; a hang-up frees it.
class TDialJob : public TLinkJob {
public:
    using EMode = TDialTask::Mode;

    // The link is built from settings (taken on the creating thread); an empty phone dials
    // the saved "Phone".
    TDialJob(EMode mode, TCommSettings settings, QString phone = {}, TLinkTimings timings = {});

    TDialTask::Result Result() const { return m_result.load(); }

protected:
    void execute() override;
    void cancelHook() override;

private:
    TDialTask::Result Dial(TCurrentLink::TLease &lease);
    TDialTask::Result HangUp(TCurrentLink::TLease &lease);
    TDialTask::Result RunTask(TDialTask &task);
    void ShowStatus(const QString &text);

    const EMode m_mode;
    const TCommSettings m_settings;
    const QString m_phone;
    const TLinkTimings m_timings;
    std::atomic<TDialTask::Result> m_result{TDialTask::NoResult};
    QString m_lastStatus;
    std::mutex m_taskMutex;
    TDialTask *m_task = nullptr;
};

// The job of the main window's Dial and Hang-up commands: the saved settings, the program's
// timings.
std::unique_ptr<TJob> MakeDialJob(TDialJob::EMode mode, const QString &phone);

} // namespace sg
