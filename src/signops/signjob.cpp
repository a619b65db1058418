/*
 * Gives a sign job its link and its display. A job may dial a sign's modem first; ConnectLink then
 * reuses that connected link or makes a fresh one, and HangUp ends the call and frees the link.
 * The lease owns the link throughout, so the references handed out are good only while the lease
 * holds it. Transfers report back through callbacks that update the job's status and progress.
 */
#include "signops/signjob.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modem.h"
#include "link/modemstate.h"
#include "signops/addressbook.h"
#include "signops/createlink.h"
#include "signops/jobkinds.h"

#include <algorithm>
#include <climits>

namespace sg {
namespace {

int ProgressValue(uint32_t value)
{
    // Clamps instead of wrapping: 3000000000 would turn negative as an int, and becomes
    // 2147483647.
    return int(std::min<uint32_t>(value, INT_MAX));
}

} // namespace

TLinkFactory ProgramLinkFactory()
{
    return [](const TLinkTarget &target) { return sg::CreateLink(target); };
}

QString FailureLine(const TCommSign &sign, const QString &message)
{
    return QStringLiteral("Sign#%1:%2").arg(sign.Address, message);
}

TCommSignList JobTargetSigns(const TCommSettings &settings, const TAddressBook &book)
{
    const QString group = GetTargetGroup(settings, book);
    return group.isEmpty() ? TCommSignList{} : book.GetSigns(group);
}

void TSignJob::ShowStatus(const QString &text)
{
    setStatusText(text);
    showProgress();
}

TTransferReport TSignJob::TransferReport()
{
    TTransferReport report;
    // Both callbacks capture this, so the report must not outlive the job.
    report.Status = [this](const QString &text) { ShowStatus(text); };
    report.Progress = [this](uint32_t pos, uint32_t max) {
        // Checked before the display is touched, so that a cancel takes effect at each progress
        // call.
        checkCancelled();
        setProgress(ProgressValue(pos), ProgressValue(max));
        showProgress();
    };
    return report;
}

bool TSignJob::DialModem(TLease &lease, const TCommSign &sign)
{
    const TLinkTarget target = LinkTargetFor(sign);
    TCommunication &link = lease.Set(CreateLink(target));
    checkCancelled();
    setState(StateStatus);
    const bool connected =
        TModemDialogue(link, target.Port, TModemDriver::Job, [this](const QString &text) {
            ShowStatus(text);
        }).Dial(sign.Parameter3);
    // The address is set only once the call stands; ConnectLink does not set it again when it
    // reuses this link.
    if (connected)
        link.SetAddress(target.Address);
    return connected;
}

void TSignJob::HangUp(TLease &lease)
{
    if (TCommunication *link = lease.Link()) {
        try {
            HangUpModem(*link, [this](const QString &text) { ShowStatus(text); });
        } catch (const Exception &) {
            // The call ends with the job however the modem answers; a cancel is already known.
        }
    }
    // Runs after a failed hang-up too, and before the link is freed, so that ConnectLink does not
    // take the ended call for a live one.
    ClearModemConnected();
    lease.Take().reset();
}

TCommunication &TSignJob::ConnectLink(TLease &lease, const TCommSign *sign)
{
    // The modem flag alone is not enough: with no link in the lease a fresh one is made.
    TCommunication *link = ModemConnected() ? lease.Link() : nullptr;
    if (!link)
        link = &lease.Set(CreateLink(sign ? LinkTargetFor(*sign) : LinkTargetFor(Settings)));
    setState(StateConnecting);
    setStatusText(ConnectingStatus());
    // A provisional range, replaced by the first progress call of a transfer.
    setProgress(0, 100);
    showProgress();
    openLink(*link, true);
    setState(StateProgress);
    return *link;
}

} // namespace sg
