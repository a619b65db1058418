#include "signops/restartsignjob.h"

#include "base/errors.h"
#include "link/communication.h"
#include "signops/jobkinds.h"

namespace sg {

TRestartSignJob::TRestartSignJob() : TJob(jkRestart) {}

void TRestartSignJob::cancelHook()
{
    m_active.Abort();
}

void TRestartSignJob::execute()
{
    setSignCaption(sg::SignCaption(Settings.SignAddress));
    showProgress();
    try {
        Restart();
    } catch (const EUserBreak &) {
        if (isCancelled())
            throw;
        Failure = QString::fromLatin1(kUserBreakText);
    } catch (const Exception &e) {
        Failure = e.message();
    }
}

void TRestartSignJob::Restart()
{
    std::unique_ptr<TCommunication> link = CreateLink(LinkTargetFor(Settings));
    TActiveLinkScope active(m_active, *link, isCancelled());
    link->Open(true);
    if (link->AbortRequested())
        throw EUserBreak();
    link->ResetSession();
    if (link->Protocol() >= 3)
        link->SetNoAck();
    link->WriteByte(kRestartProgram);
    link->FlushPacket();
    link->Close();
}

} // namespace sg
