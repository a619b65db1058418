#pragma once

namespace sg {

class TFilemanForm;
class TMainForm;
class TProgressForm;
struct TJobSetup;

// Gives the main window's sign menu its management jobs: "Sign File Manager", the power
// switches, "Restart" and "Clear Memory", each run in the progress window.
void ConnectSignMenu(TMainForm &main, TProgressForm &progress, const TJobSetup &setup,
                     TFilemanForm &fileManager);

} // namespace sg
