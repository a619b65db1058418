#pragma once

#include "signops/signfile.h"
#include "signops/signjob.h"
#include "signops/signstoreops.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace sg {

class TCommunication;
class TSignTransfer;

// The sign-management job: one operation (Kind, see TJobKind) against one sign, the first
// of the target group or else the sign of the saved settings. It holds the program's current
// link, opens it, runs the operation, ends the exchange with the kind's closing byte and
// reports through its host. The creator reads the results after the job has ended.
class TInstallThread : public TSignJob {
public:
    explicit TInstallThread(uint32_t kind);
    ~TInstallThread() override;

    // Inputs besides those of every sign job.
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
    void RunWithSign(TLease &lease, const TCommSign &sign);
    void RunOperation(TLease &lease, const TCommSign *sign);
    void CheckInputs() const;
    void RunKind(TCommunication &link);
    void ListFiles(TSignTransfer &transfer);
};

// "%s is not available yet." for the kinds whose operation this program does not offer yet.
QString NotAvailableMessage(uint32_t kind);

} // namespace sg
