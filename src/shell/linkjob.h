#pragma once

#include "link/currentlink.h"
#include "shell/job.h"

namespace sg {

class TCommunication;

// A job that talks to signs through the program's current link. Cancelling ends its wait for
// the link at once and aborts the link while the job holds it, so that the next link
// operation fails with "User break.".
class TLinkJob : public TJob {
public:
    using TJob::TJob;

protected:
    // Waits until this job may hold the current link; a connected modem link comes with it.
    TCurrentLink::TLease acquireLink();
    // Opens link. A cancel that came while the link was being made, which opening forgets,
    // still ends the job here.
    void openLink(TCommunication &link, bool sendReset);

    void cancelHook() override;
};

} // namespace sg
