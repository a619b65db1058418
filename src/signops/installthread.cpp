#include "signops/installthread.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modem.h"
#include "link/modemstate.h"
#include "shell/errorlist.h"
#include "shell/jobhost.h"
#include "signops/addressbook.h"
#include "signops/closingcommand.h"
#include "signops/createlink.h"
#include "signops/jobkinds.h"
#include "signops/signcommands.h"
#include "signops/signfilenames.h"
#include "signops/signtransfer.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace sg {
namespace {

int ProgressValue(uint32_t value)
{
    return int(std::min<uint32_t>(value, INT_MAX));
}

// The error list's line of a sign that failed: "Sign#<address>:<message>".
QString FailureLine(const TCommSign &sign, const QString &message)
{
    return QStringLiteral("Sign#%1:%2").arg(sign.Address, message);
}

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
    default:
        what = QStringLiteral("Writing the sign configuration");
        break;
    }
    return what + QStringLiteral(" is not available yet.");
}

TCommSignList JobTargetSigns(const TCommSettings &settings, const TAddressBook &book)
{
    const QString group = GetTargetGroup(settings, book);
    return group.isEmpty() ? TCommSignList{} : book.GetSigns(group);
}

TLinkFactory ProgramLinkFactory()
{
    return [](const TLinkTarget &target) { return sg::CreateLink(target); };
}

TInstallThread::TInstallThread(uint32_t kind) : TLinkJob(int(kind)) {}

TInstallThread::~TInstallThread() = default;

void TInstallThread::ShowStatus(const QString &text)
{
    setStatusText(text);
    showProgress();
}

void TInstallThread::execute()
{
    ErrorList().clear();
    TLease lease = acquireLink();
    if (!TargetSigns.isEmpty()) {
        RunWithSign(lease, TargetSigns.first());
        return;
    }
    setSignCaption(sg::SignCaption(Settings.SignAddress));
    showProgress();
    RunOperation(lease, nullptr);
    host().closeProgress();
}

// A failure is kept in the error list, and the progress window stays up to show it.
void TInstallThread::RunWithSign(TLease &lease, const TCommSign &sign)
{
    setSignCaption(sg::SignCaption(sign));
    showProgress();
    try {
        if (ModemConnected())
            HangUp(lease);
        if (sign.IsModem())
            DialModem(lease, sign);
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
    setState(StateFinal);
    setStatusText(sign.Address + QLatin1Char(','));
    showProgress();
    host().releaseJob();
}

// Each phase of the call runs once; a call that does not connect lets the operation go on
// over a fresh link of the entry.
void TInstallThread::DialModem(TLease &lease, const TCommSign &sign)
{
    const TLinkTarget target = LinkTargetFor(sign);
    TCommunication &link = lease.Set(CreateLink(target));
    checkCancelled();
    setState(StateStatus);
    if (TModemDialogue(link, target.Port, TModemDriver::Job, [this](const QString &text) {
            ShowStatus(text);
        }).Dial(sign.Parameter3))
        link.SetAddress(target.Address);
}

void TInstallThread::HangUp(TLease &lease)
{
    if (TCommunication *link = lease.Link()) {
        try {
            HangUpModem(*link, [this](const QString &text) { ShowStatus(text); });
        } catch (const Exception &) {
            // The call ends with the job however the modem answers; a cancel is already known.
        }
    }
    ClearModemConnected();
    lease.Take().reset();
}

void TInstallThread::RunOperation(TLease &lease, const TCommSign *sign)
{
    RenameResult = -1;
    CheckInputs();
    TCommunication *link = ModemConnected() ? lease.Link() : nullptr;
    if (!link)
        link = &lease.Set(CreateLink(sign ? LinkTargetFor(*sign) : LinkTargetFor(Settings)));
    setState(StateConnecting);
    setStatusText(ConnectingStatus());
    setProgress(0, 100);
    showProgress();
    openLink(*link, true);
    HalfDuplex = DecideHalfDuplex(link->Protocol(), sign, Settings.HalfDuplex);
    setState(StateProgress);
    RunKind(*link);
    if (const auto closing = ClosingByte(uint32_t(Kind()), link->Protocol(), false))
        SendClosingCommand(*link, *closing);
}

// Everything that can be refused is refused before a link is made.
void TInstallThread::CheckInputs() const
{
    const uint32_t kind = uint32_t(Kind());
    if (NotAvailableYet(kind))
        throw Exception(NotAvailableMessage(kind));
    switch (JobKindOf(kind)) {
    case jkUploadFiles:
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
    TTransferReport report;
    report.Status = [this](const QString &text) { ShowStatus(text); };
    report.Progress = [this](uint32_t pos, uint32_t max) {
        checkCancelled();
        setProgress(ProgressValue(pos), ProgressValue(max));
        showProgress();
    };
    TSignTransfer transfer(link, report);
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
    default:
        throw Exception(NotAvailableMessage(uint32_t(Kind())));
    }
}

void TInstallThread::ListFiles(TSignTransfer &transfer)
{
    Files.clear();
    setProgress(0, 100);
    ShowStatus(ListingStatus());
    if (transfer.Link().Protocol() >= 3) {
        TSignDirectory directory = ListRootDirectory(transfer);
        FileCount = directory.FileCount;
        RecordSize = directory.RecordSize;
        TotalBytes = directory.TotalBytes;
        FreeBytes = directory.FreeBytes;
        Files = std::move(directory.Files);
        return;
    }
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
