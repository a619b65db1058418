/*
 * Ties a job's cancellation to the shared link, both while it waits for the lease and while it
 * holds it.
 */
#include "shell/linkjob.h"

#include "link/communication.h"

namespace sg {

TCurrentLink::TLease TLinkJob::acquireLink()
{
    TCancelFlag &flag = cancelFlag();
    flag.setWaker([] { CurrentLink().WakeWaiters(); });
    struct TClearWaker {
        TCancelFlag &flag;
        // Runs whether Acquire returns or throws, so the waker never outlasts the wait.
        ~TClearWaker() { flag.clearWaker(); }
    } clearWaker{flag};
    return CurrentLink().Acquire([&flag] { return flag.isCancelled(); }, this);
}

void TLinkJob::openLink(TCommunication &link, bool sendReset)
{
    link.Open(sendReset);
    checkCancelled();
}

void TLinkJob::cancelHook()
{
    CurrentLink().AbortHeldBy(this);
}

} // namespace sg
