#pragma once

#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/signjob.h"

#include <functional>

namespace sg {

class TAddressBook;
class TRestartSignJob;

// What the windows hand to every sign job they start, read on the user-interface
// thread when the job is made: the saved settings, the signs of the target group and the
// way to make a link.
struct TJobSetup {
    std::function<TCommSettings()> Settings;
    // The signs of the settings' target group; none for the settings' own sign.
    std::function<TCommSignList(const TCommSettings &)> TargetSigns;
    TLinkFactory CreateLink = ProgramLinkFactory();

    void Prepare(TSignJob &job) const;
    void Prepare(TRestartSignJob &job) const;

    // The settings from the settings store, the target group from book (which must outlive
    // the setup).
    static TJobSetup Standard(const TAddressBook &book);
};

} // namespace sg
