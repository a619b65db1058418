/*
 * Plugs the modem commands and link figures into the main window through its setters. Dial and
 * Hang-up share one lambda that makes a job, runs it in the progress window and then updates the
 * modem panel.
 */
#include "shell/ui/linkcommands.h"

#include "link/linkstats.h"
#include "shell/job.h"
#include "shell/modemstatus.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"

namespace sg {

void connectLinkCommands(TMainForm &form, TProgressForm &progress, TModemJobFactory makeJob)
{
    form.setModemStatusSource(&CurrentModemStatus);
    form.setLinkCountersSource(&ProgramLinkCounters);
    // The lambda keeps references to both windows and is copied into the handlers, so the windows
    // must outlive these handlers.
    const auto run = [&form, &progress, makeJob = std::move(makeJob)](TDialTask::Mode mode,
                                                                      const QString &phone) {
        // One job at a time: a quit request that comes during a job finds the window up.
        if (progress.isVisible())
            return;
        const std::unique_ptr<TJob> job = makeJob(mode, phone);
        progress.runJob(*job);
        // Show the new call state at once instead of at the next clock tick.
        form.refreshModemStatus();
    };
    form.setDialHandler([run](const QString &phone) { run(TDialTask::Mode::Dial, phone); });
    form.setCommandHandler(TMainForm::ECommand::HangUp,
                           [run] { run(TDialTask::Mode::HangUp, QString()); });
}

TLinkCounters ProgramLinkCounters()
{
    TLinkCounters counters;
    counters.fileCloseFirst = static_cast<int>(LinkStatistics().SignFramesSent.load());
    counters.fileCloseSecond = static_cast<int>(LinkStatistics().SignFramesReceived.load());
    counters.receiveErrorCount = LinkStatistics().ReceiveErrorCount.load();
    counters.receivedPacketCount = LinkStatistics().ReceivedPacketCount.load();
    return counters;
}

} // namespace sg
