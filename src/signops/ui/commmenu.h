#pragma once

namespace sg {

class TMainForm;
class TProgressForm;
struct TJobSetup;

// Gives the main window's Comm menu its send jobs: "Send" and the hidden "Quick Send" send
// the active document to every target sign, "Adjust Time" sets the first target's clock.
// Each runs in the progress window.
void ConnectCommMenu(TMainForm &main, TProgressForm &progress, const TJobSetup &setup);

} // namespace sg
