/*
 * Carries one send job from preparing its files to the closing command. execute() makes the files,
 * leases the link and goes through the target signs: ReachSign settles the modem call, then
 * SendToSign connects, does the work of the job's kind and closes the exchange. With targets, one
 * sign's failure is kept in the error list and FailedAddresses, and a document job goes on to the
 * next sign. The document is marked sent only when that list stays empty. Calls into the document
 * go through callOnUiThread.
 */
#include "signops/commthread.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modemstate.h"
#include "platform/settingsstore.h"
#include "shell/errorlist.h"
#include "shell/jobhost.h"
#include "signops/closingcommand.h"
#include "signops/jobkinds.h"
#include "signops/sendcommands.h"
#include "signops/signfilenames.h"
#include "signops/signtransfer.h"

#include <QSet>

namespace sg {
namespace {

const QString kConfigKey = QStringLiteral("Config");

TSGFile SignFileOf(const TSendDocument::TFile &file)
{
    TSGFile f;
    f.Name = file.Name;
    f.Data = file.Data;
    // A file without a valid time is stamped with the present one.
    f.Time =
        TSGFileTime::FromDateTime(file.Time.isValid() ? file.Time : QDateTime::currentDateTime());
    return f;
}

} // namespace

QDateTime StoredClockTime()
{
    const TSettingsStore &store = TSettingsStore::instance();
    // A missing "UseSystemTime" counts as on, so a stored time is used only after the setting was
    // switched off.
    if (!store.boolValue(kConfigKey, QStringLiteral("UseSystemTime"), true)) {
        const QDateTime stored = store.value(kConfigKey, QStringLiteral("Time"), {}).toDateTime();
        if (stored.isValid())
            return stored;
    }
    return QDateTime::currentDateTime();
}

void CheckSendFileNames(const QList<TSendDocument::TFile> &files)
{
    QSet<QString> names;
    for (const TSendDocument::TFile &file : files) {
        CheckSignFileName(file.Name);
        // Names are compared in the form UploadName gives them, so two that differ in the document
        // but are uploaded alike are refused too.
        const QString name = UploadName(file.Name, false);
        if (names.contains(name))
            throw Exception(QStringLiteral("File name \"%1\" is used twice.").arg(name));
        names.insert(name);
    }
}

TCommThread::TCommThread(int kind) : TSignJob(kind) {}

TCommThread::~TCommThread() = default;

// True for the two document kinds. The others stop after the first target, prepare no files and
// leave the document unmarked.
bool TCommThread::ForEveryTarget() const
{
    return Kind() == skQuickSend || Kind() == skSend;
}

void TCommThread::execute()
{
    ErrorList().clear();
    FailedAddresses.clear();
    // Comes before acquireLink(), so a refused file name ends the job before the link is leased.
    PrepareDocument();
    TLease lease = acquireLink();
    if (TargetSigns.isEmpty()) {
        setSignCaption(sg::SignCaption(Settings.SignAddress));
        showProgress();
        try {
            // The null sign stands for the one in the settings. An error other than a user break
            // leaves execute() from here; it is not collected in the error list as it is for
            // target signs.
            SendToSign(lease, nullptr);
        } catch (const EUserBreak &) {
            setState(StateFinal);
            setStatusText(QString::fromLatin1(kUserBreakText));
            throw;
        }
        MarkDocumentSent();
        host().closeProgress();
        return;
    }
    // lastPhone starts empty, so nothing tells which number an earlier call reached. It is ended,
    // and the first modem sign dials afresh.
    if (ModemConnected())
        HangUp(lease);
    QString lastPhone;
    for (const TCommSign &sign : TargetSigns) {
        checkCancelled();
        setSignCaption(sg::SignCaption(sign));
        showProgress();
        try {
            ReachSign(lease, sign, lastPhone);
            SendToSign(lease, &sign);
        } catch (const EUserBreak &) {
            // The job's own call ends with it; the aborted link only closes the port.
            if (isCancelled() && ModemConnected())
                HangUp(lease);
            // A break while the job itself is not cancelled counts as this sign's failure, like
            // any other error. A cancelled job records the sign and then ends by rethrowing.
            RecordFailure(sign, QString::fromLatin1(kUserBreakText));
            if (isCancelled())
                throw;
        } catch (const Exception &e) {
            RecordFailure(sign, e.message());
        }
        // Reached after a failure as well: a reading or clock job does not try the second target
        // when the first one fails.
        if (!ForEveryTarget())
            break;
    }
    if (ModemConnected())
        HangUp(lease);
    if (!ErrorList().isEmpty()) {
        setState(StateFinal);
        // The last address is followed by a comma too: failures at 3 and 7 give "3,7,".
        setStatusText(FailedAddresses.join(QLatin1Char(',')) + QLatin1Char(','));
        showProgress();
        host().releaseJob();
        return;
    }
    MarkDocumentSent();
    host().closeProgress();
}

// The signs behind one phone number share its call; any other sign ends the call first.
void TCommThread::ReachSign(TLease &lease, const TCommSign &sign, QString &lastPhone)
{
    if (!sign.IsModem()) {
        if (ModemConnected()) {
            HangUp(lease);
            lastPhone.clear();
        }
        return;
    }
    // For phones A, A, B the first sign dials, the second uses the open call, and the third hangs
    // up and dials B.
    if (!ModemConnected() || sign.Parameter3 != lastPhone) {
        if (ModemConnected())
            HangUp(lease);
        lastPhone = sign.Parameter3;
        if (!DialModem(lease, sign)) {
            // The status text left by the failed dial becomes the exception's message, which
            // execute() records for this sign. The link is dropped first, so the next sign does
            // not inherit it.
            const QString answer = StatusText();
            lease.Take().reset();
            throw Exception(answer);
        }
    }
    // Signs sharing a call also share one link object, so its address has to be moved to the sign
    // now being served.
    if (TCommunication *link = lease.Link())
        link->SetAddress(LinkTargetFor(sign).Address);
}

void TCommThread::RecordFailure(const TCommSign &sign, const QString &message)
{
    ErrorList().add(FailureLine(sign, message));
    FailedAddresses.append(sign.Address);
    setState(StateFinal);
    setStatusText(message);
    showProgress();
}

// Everything that can be refused is refused before the first sign is reached.
void TCommThread::PrepareDocument()
{
    // Emptied before the early return, so a job without a document has no files to upload.
    m_files.clear();
    m_filesIncludeSchedule = false;
    if (!ForEveryTarget() || !Document)
        return;
    setState(StateStatus);
    setStatusText(QStringLiteral("preparing..."));
    showProgress();
    // Send takes all files, Quick Send only the changed ones.
    const TSendDocument::TFiles files = Document->FilesToSend(
        Kind() == skSend ? TSendDocument::EScope::All : TSendDocument::EScope::Changed,
        [this](const std::function<void()> &call) { callOnUiThread(call); });
    CheckSendFileNames(files.Files);
    for (const TSendDocument::TFile &file : files.Files)
        m_files.append(SignFileOf(file));
    m_filesIncludeSchedule = files.IncludesSchedule;
}

void TCommThread::MarkDocumentSent()
{
    if (Document && ForEveryTarget())
        callOnUiThread([this] { Document->MarkSent(); });
}

void TCommThread::SendToSign(TLease &lease, const TCommSign *sign)
{
    // The link goes with the sign, whatever ends its work; a modem call keeps it.
    struct TFreeLink {
        TLease &lease;
        // Runs on a normal return and on an exception alike. Freeing the link during a modem call
        // would take away the line that the next sign may share.
        ~TFreeLink()
        {
            if (!ModemConnected())
                lease.Take().reset();
        }
    } freeLink{lease};
    // Cleared for each sign, so that the closing command never follows from what an earlier sign
    // received.
    ScheduleSent = false;
    TCommunication &link = ConnectLink(lease, sign);
    TSignTransfer transfer(link, TransferReport());
    RunKind(transfer);
    // Skipped when the work throws. After a schedule the sign is told to restart its program,
    // otherwise just that the exchange is over.
    SendClosingCommand(link, ScheduleSent ? kRestartProgram : kEndFileExchange);
}

void TCommThread::RunKind(TSignTransfer &transfer)
{
    TCommunication &link = transfer.Link();
    const auto status = [this](const QString &text) {
        setProgress(0, 100);
        ShowStatus(text);
    };
    if (Kind() == skSend) {
        status(QStringLiteral("Clearing memory..."));
        // Clearing has to come before the uploads in the switch below, or it would take the new
        // files with it. Quick Send skips both this and the clock.
        ClearSignMemory(transfer);
        status(QStringLiteral("Adjusting time..."));
        SetSignClock(transfer, Now());
        ShowStatus(QStringLiteral("preparing..."));
    }
    link.Pause(SettleMs);
    // The reads keep the status line of the job; the transfer shows only the bytes.
    TSignTransfer reading(link, [this] {
        TTransferReport report = TransferReport();
        report.Status = {};
        return report;
    }());
    switch (Kind()) {
    case skAdjustTime:
        status(QStringLiteral("Adjusting time..."));
        SetSignClock(transfer, ClockTime());
        break;
    case skSignInfo:
        status(ReadingStatus(QStringLiteral("sign info")));
        InfoLines = ReadSignInfo(reading);
        break;
    case skSnapshot:
        status(ReadingStatus(QStringLiteral("sign snapshot")));
        Snapshot = ReadSignSnapshot(reading);
        break;
    case skBrightness:
        status(ReadingStatus(QStringLiteral("brightness...")));
        // Below protocol level 3 nothing is read and the job still succeeds; BrightnessRead
        // staying false is the sign of it.
        if (link.Protocol() >= 3) {
            BrightnessData = ReadSignBrightness(reading);
            BrightnessRead = true;
        }
        break;
    default:
        SendDocument(transfer);
        break;
    }
}

void TCommThread::SendDocument(TSignTransfer &transfer)
{
    for (const TSGFile &file : m_files)
        transfer.Upload(file);
    // Set only after the last upload has succeeded. A changed set without files leaves it false,
    // so the sign is not restarted for nothing.
    ScheduleSent = m_filesIncludeSchedule && !m_files.isEmpty();
}

} // namespace sg
