#pragma once

#include "link/dialtask.h"
#include "shell/ui/aboutform.h"

#include <QString>

#include <functional>
#include <memory>

namespace sg {

class TJob;
class TMainForm;
class TProgressForm;

// Makes the job of a modem command; phone is the number picked from the Dial list, empty for
// the Dial button and for Hang-up.
using TModemJobFactory =
    std::function<std::unique_ptr<TJob>(TDialTask::Mode mode, const QString &phone)>;

// Connects the main window to the program's link: the modem panel and its clock show the
// program's modem call, Dial (button and list) and Hang-up run their job in the progress
// window, and the About box shows the link's counters.
void connectLinkCommands(TMainForm &form, TProgressForm &progress, TModemJobFactory makeJob);

// The counters of every packet received so far.
TLinkCounters ProgramLinkCounters();

} // namespace sg
