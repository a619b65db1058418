#pragma once

#include "link/currentlink.h"
#include "shell/linkjob.h"
#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/linktarget.h"
#include "signops/signfile.h"
#include "signops/signstoreops.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace sg {

class TAddressBook;
class TCommunication;
class TSignTransfer;

// Makes the (unopened) link for a target.
using TLinkFactory = std::function<std::unique_ptr<TCommunication>(const TLinkTarget &)>;
// CreateLink with the program's timings.
TLinkFactory ProgramLinkFactory();

// The sign-management job: one operation (Kind, see TJobKind) against one sign, the first
// of the target group or else the sign of the saved settings. It holds the program's current
// link, opens it, runs the operation, ends the exchange with the kind's closing byte and
// reports through its host. The creator fills the inputs on the user-interface thread before
// the job runs and reads the results after it has ended.
class TInstallThread : public TLinkJob {
public:
    explicit TInstallThread(uint32_t kind);
    ~TInstallThread() override;

    // Inputs.
    TCommSettings Settings;
    // The signs of the target group; empty: the sign of Settings.
    TCommSignList TargetSigns;
    TLinkFactory CreateLink = ProgramLinkFactory();
    // Upload: local paths. Download and remove: sign names.
    QStringList FileNames;
    QString TargetFolder;
    QString OldName;
    QString NewName;
    // Levels 0 and 1 list the files one by one: each record, then the totals, is handed to
    // these on the user-interface thread as it arrives.
    std::function<void(const TSGFile &)> OnOldRecord;
    std::function<void(const TOldDirectoryTotals &)> OnOldTotals;

    // Results.
    TSGFileList Files;
    uint32_t FileCount = 0;
    uint32_t RecordSize = 0;
    uint32_t TotalBytes = 0;
    uint32_t FreeBytes = 0;
    int32_t RenameResult = -1;
    bool HalfDuplex = true;

protected:
    void execute() override;

private:
    using TLease = TCurrentLink::TLease;

    void RunWithSign(TLease &lease, const TCommSign &sign);
    void RunOperation(TLease &lease, const TCommSign *sign);
    void CheckInputs() const;
    void RunKind(TCommunication &link);
    void ListFiles(TSignTransfer &transfer);
    void DialModem(TLease &lease, const TCommSign &sign);
    void HangUp(TLease &lease);
    void ShowStatus(const QString &text);
};

// The signs a job of these settings goes to: those of the stored target group when the
// address book has it, else none (the settings' own sign).
TCommSignList JobTargetSigns(const TCommSettings &settings, const TAddressBook &book);

// "%s is not available yet." for the kinds whose operation this program does not offer yet.
QString NotAvailableMessage(uint32_t kind);

} // namespace sg
