/*
 * Sends the restart byte over the leased link and turns link errors into the text in Failure.
 */
#include "signops/restartsignjob.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modemstate.h"
#include "signops/jobkinds.h"

namespace sg {

TRestartSignJob::TRestartSignJob() : TLinkJob(jkRestart) {}

void TRestartSignJob::execute()
{
    setSignCaption(sg::SignCaption(Settings.SignAddress));
    showProgress();
    try {
        Restart();
    } catch (const EUserBreak &) {
        // A cancelled job passes the break on; otherwise it becomes an ordinary failure text.
        if (isCancelled())
            throw;
        Failure = QString::fromLatin1(kUserBreakText);
    } catch (const Exception &e) {
        Failure = e.message();
    }
}

void TRestartSignJob::Restart()
{
    TCurrentLink::TLease lease = acquireLink();
    // The leased link is reused only during a modem call; otherwise a new one takes its place.
    TCommunication *link = ModemConnected() ? lease.Link() : nullptr;
    if (!link)
        link = &lease.Set(CreateLink(LinkTargetFor(Settings)));
    openLink(*link, true);
    link->ResetSession();
    if (link->Protocol() >= 3)
        link->SetNoAck();
    link->WriteByte(kRestartProgram);
    link->FlushPacket();
}

} // namespace sg
