/*
 * Carries out one sign operation on the job's thread. execute takes the link lease and picks the
 * sign; RunOperation then checks the inputs, connects, runs the kind and sends its closing byte.
 * Failures travel as exceptions: with an address-book entry RunWithSign turns them into error-list
 * lines, while without one they leave execute. Results are written to the job's public fields as
 * the operation goes along.
 */
#include "signops/installthread.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modemstate.h"
#include "shell/errorlist.h"
#include "shell/jobhost.h"
#include "signops/closingcommand.h"
#include "signops/jobkinds.h"
#include "signops/signcommands.h"
#include "signops/signfilenames.h"
#include "signops/signtransfer.h"

#include <QFileInfo>

namespace sg {
namespace {

// The number is mapped by JobKindOf first, so an unlisted one such as 7 counts as jkWriteConfig
// and is refused as well.
bool NotAvailableYet(uint32_t kind)
{
    switch (JobKindOf(kind)) {
    case jkWriteConfig:
    case jkInstall:
    case jkChangeBaudRate:
    case jkWriteBrightness:
    case jkWriteTemperatureOffset:
    case jkScanBrightness:
        return true;
    default:
        return false;
    }
}

} // namespace

QString NotAvailableMessage(uint32_t kind)
{
    QString what;
    switch (JobKindOf(kind)) {
    case jkInstall:
        what = QStringLiteral("Installing firmware and fonts");
        break;
    case jkChangeBaudRate:
        what = QStringLiteral("Changing the sign's baud rate");
        break;
    case jkWriteBrightness:
    case jkScanBrightness:
        what = QStringLiteral("Writing the brightness settings");
        break;
    case jkWriteTemperatureOffset:
        what = QStringLiteral("Writing the temperature offset");
        break;
    // Covers jkWriteConfig, and with it each unlisted number, since JobKindOf maps those to it.
    default:
        what = QStringLiteral("Writing the sign configuration");
        break;
    }
    return what + QStringLiteral(" is not available yet.");
}

TInstallThread::TInstallThread(uint32_t kind) : TSignJob(int(kind)) {}

TInstallThread::~TInstallThread() = default;

void TInstallThread::execute()
{
    // RunWithSign takes an empty list as success, so lines left by an earlier job have to go
    // first.
    ErrorList().clear();
    // One lease is passed down by reference through dialling, the operation and hanging up, and it
    // lives until execute returns.
    TLease lease = acquireLink();
    if (!TargetSigns.isEmpty()) {
        RunWithSign(lease, TargetSigns.first());
        return;
    }
    setSignCaption(sg::SignCaption(Settings.SignAddress));
    showProgress();
    // Nothing is caught on this path: an exception leaves execute and skips closing the progress
    // window.
    RunOperation(lease, nullptr);
    host().closeProgress();
}

// A failure is kept in the error list, and the progress window stays up to show it.
void TInstallThread::RunWithSign(TLease &lease, const TCommSign &sign)
{
    setSignCaption(sg::SignCaption(sign));
    showProgress();
    try {
        // A call that is already up is ended first, even when this sign is not reached by modem.
        if (ModemConnected())
            HangUp(lease);
        // A call that does not connect lets the operation go on over a fresh link of the
        // entry.
        if (sign.IsModem())
            DialModem(lease, sign);
        // The inner try makes sure that a failed operation also hangs up; the rethrow then lets
        // the outer handlers decide how the failure is reported.
        try {
            RunOperation(lease, &sign);
        } catch (...) {
            if (ModemConnected())
                HangUp(lease);
            throw;
        }
        if (ModemConnected())
            HangUp(lease);
    } catch (const EUserBreak &) {
        // A break that comes from cancelling the job passes on to the caller. A break without a
        // cancel is listed as an ordinary failure of this sign.
        if (isCancelled())
            throw;
        ErrorList().add(FailureLine(sign, QString::fromLatin1(kUserBreakText)));
    } catch (const Exception &e) {
        ErrorList().add(FailureLine(sign, e.message()));
    }
    if (ErrorList().isEmpty()) {
        host().closeProgress();
        return;
    }
    // State and text are set before showProgress so that the window shows the final state, and the
    // job is then released instead of the window being closed.
    setState(StateFinal);
    setStatusText(sign.Address + QLatin1Char(','));
    showProgress();
    host().releaseJob();
}

void TInstallThread::RunOperation(TLease &lease, const TCommSign *sign)
{
    // Only jkRenameFile sets this later, so -1 tells the reader that no rename was completed in
    // this run.
    RenameResult = -1;
    CheckInputs();
    TCommunication &link = ConnectLink(lease, sign);
    // Needs the protocol level of the link, so it can only be decided after ConnectLink.
    HalfDuplex = DecideHalfDuplex(link.Protocol(), sign, Settings.HalfDuplex);
    RunKind(link);
    // Reached only when RunKind has not thrown. An upload closes with 'y'; power on closes with
    // 'z' at level 3 and with nothing at level 2. The last argument matters for jkInstall alone,
    // which CheckInputs has refused by now.
    if (const auto closing = ClosingByte(uint32_t(Kind()), link.Protocol(), false))
        SendClosingCommand(link, *closing);
}

// Everything that can be refused is refused before a link is made.
void TInstallThread::CheckInputs() const
{
    const uint32_t kind = uint32_t(Kind());
    if (NotAvailableYet(kind))
        throw Exception(NotAvailableMessage(kind));
    switch (JobKindOf(kind)) {
    case jkUploadFiles:
        // FileNames holds local paths here and only the last part becomes the sign's name:
        // /tmp/LOGO.BMP is checked as LOGO.BMP.
        for (const QString &path : FileNames)
            CheckSignFileName(QFileInfo(path).fileName());
        break;
    case jkDownloadFiles:
        for (const QString &name : FileNames)
            CheckDownloadName(name);
        break;
    case jkRenameFile:
        CheckSignFileName(OldName);
        CheckSignFileName(NewName);
        break;
    case jkRemoveFiles:
        for (const QString &name : FileNames)
            CheckSignFileName(name);
        break;
    default:
        break;
    }
}

void TInstallThread::RunKind(TCommunication &link)
{
    // A single transfer object serves the whole run, so the files of a list go one after another
    // over the same link, and an exception at one file leaves the rest undone.
    TSignTransfer transfer(link, TransferReport());
    switch (JobKindOf(uint32_t(Kind()))) {
    case jkUploadFiles:
        for (const QString &path : FileNames)
            transfer.UploadLocalFile(path);
        break;
    case jkDownloadFiles:
        for (const QString &name : FileNames)
            transfer.DownloadToFile(name, TargetFolder);
        break;
    case jkListFiles:
        ListFiles(transfer);
        break;
    case jkRenameFile:
        ShowStatus(RenamingStatus(OldName, NewName));
        RenameResult = RenameSignFile(transfer, OldName, NewName);
        break;
    case jkRemoveFiles:
        ShowStatus(RemovingStatus());
        RemoveSignFiles(transfer, FileNames);
        break;
    case jkPowerOn:
    case jkPowerOff: {
        const bool on = JobKindOf(uint32_t(Kind())) == jkPowerOn;
        ShowStatus(on ? QStringLiteral("Turning power ON...")
                      : QStringLiteral("Turning power OFF..."));
        // The last argument is false at address 0, which addresses every sign.
        SendConfigText(transfer, PowerText(on), link.Address() != 0);
        break;
    }
    case jkRestart:
        ShowStatus(QStringLiteral("Restarting the sign..."));
        SendRawSignCommand(link, TRawSignCommand::Restart);
        break;
    case jkClearMemory:
        ShowStatus(QStringLiteral("Clearing memory..."));
        SendRawSignCommand(link, TRawSignCommand::Clear);
        break;
    // CheckInputs has already refused the kinds that would land here; the throw also stops a kind
    // that is added to JobKindOf but not given a case.
    default:
        throw Exception(NotAvailableMessage(uint32_t(Kind())));
    }
}

void TInstallThread::ListFiles(TSignTransfer &transfer)
{
    Files.clear();
    setProgress(0, 100);
    ShowStatus(ListingStatus());
    // From level 3 on the whole directory comes back as one result. Below that, records go one by
    // one to OnOldRecord: Files stays empty, and FileCount and RecordSize are not touched.
    if (transfer.Link().Protocol() >= 3) {
        TSignDirectory directory = ListRootDirectory(transfer);
        FileCount = directory.FileCount;
        RecordSize = directory.RecordSize;
        TotalBytes = directory.TotalBytes;
        FreeBytes = directory.FreeBytes;
        Files = std::move(directory.Files);
        return;
    }
    // The record and the totals are captured by reference, so these handlers must have run before
    // callOnUiThread returns.
    const TOldDirectoryTotals totals = ListOldDirectory(transfer, [this](const TSGFile &record) {
        if (OnOldRecord)
            callOnUiThread([this, &record] { OnOldRecord(record); });
    });
    TotalBytes = totals.TotalBytes;
    FreeBytes = totals.FreeBytes;
    if (OnOldTotals)
        callOnUiThread([this, &totals] { OnOldTotals(totals); });
}

} // namespace sg
