#pragma once

#include "link/currentlink.h"
#include "shell/linkjob.h"
#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/linktarget.h"
#include "signops/transferreport.h"

#include <QString>

#include <functional>
#include <memory>

namespace sg {

class TAddressBook;
class TCommunication;

// Makes the (unopened) link for a target.
using TLinkFactory = std::function<std::unique_ptr<TCommunication>(const TLinkTarget &)>;
// CreateLink with the program's timings.
TLinkFactory ProgramLinkFactory();

// What the send job and the management job share: their inputs, the modem call of a target
// sign, and the link each sign is served over. The creator fills the inputs on the
// user-interface thread before the job runs.
class TSignJob : public TLinkJob {
public:
    using TLinkJob::TLinkJob;

    TCommSettings Settings;
    // The signs of the target group; empty: the sign of Settings.
    TCommSignList TargetSigns;
    TLinkFactory CreateLink = ProgramLinkFactory();

protected:
    using TLease = TCurrentLink::TLease;

    // Calls the sign's phone number over a fresh link of the entry. True when connected; the
    // link then addresses the sign and stays in the lease.
    bool DialModem(TLease &lease, const TCommSign &sign);
    // Puts a connected call down and frees its link; a modem that answers badly is ignored.
    void HangUp(TLease &lease);
    // The link for sign (null: the sign of Settings): the connected modem link, else a fresh
    // one made with CreateLink. Opened (with a reset packet) under the connecting display;
    // the progress display is on its bar afterwards.
    TCommunication &ConnectLink(TLease &lease, const TCommSign *sign);

    void ShowStatus(const QString &text);
    // Status lines and byte progress of file transfers shown through the host; a cancel
    // ends the transfer at its next piece.
    TTransferReport TransferReport();
};

// The error list's line of a sign that failed: "Sign#<address>:<message>".
QString FailureLine(const TCommSign &sign, const QString &message);

// The signs a job of these settings goes to: those of the stored target group when the
// address book has it, else none (the settings' own sign).
TCommSignList JobTargetSigns(const TCommSettings &settings, const TAddressBook &book);

} // namespace sg
