#pragma once

#include "shell/senddocument.h"
#include "signops/signfile.h"
#include "signops/signjob.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QStringList>

#include <functional>

namespace sg {

class TCommunication;
class TSignTransfer;

// What a send job does; the Comm menu's items and the sign dialogs carry the number.
enum TSendKind : int {
    skQuickSend = 0,
    skSend = 1,
    skAdjustTime = 2,
    skSignInfo = 3,
    skSnapshot = 4,
    skBrightness = 5,
};

// The clock that Adjust Time sets, from "\Config" as it is stored now: the stored "Time"
// when "UseSystemTime" is off and a time is stored, else the present time.
QDateTime StoredClockTime();

// The send job: sends a document to every target sign (Send, Quick Send), or with the first
// target sets the clock or reads the sign's information, screen or brightness settings.
// What is sent is decided, and the document's files made, once before the first sign, so
// that every sign of a group gets the same files. The document is marked sent only when
// every target has taken them.
class TCommThread : public TSignJob {
public:
    explicit TCommThread(int kind);
    ~TCommThread() override;

    // Inputs besides those of every sign job.
    // Kinds 0 and 1: what to send; none sends nothing but the closing byte.
    TSendDocument *Document = nullptr;
    // Kind 2: read when the job comes to set the clock.
    std::function<QDateTime()> ClockTime = StoredClockTime;
    // Kind 1 sets the clock to this.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // The sign's pause after the link is open, before the work.
    int SettleMs = 100;

    // Results.
    // A schedule file was sent to the current sign; chooses the closing byte.
    bool ScheduleSent = false;
    QStringList FailedAddresses;
    QStringList InfoLines;
    QImage Snapshot;
    QByteArray BrightnessData;
    bool BrightnessRead = false;

protected:
    void execute() override;

private:
    void PrepareDocument();
    void SendToSign(TLease &lease, const TCommSign *sign);
    void RunKind(TSignTransfer &transfer);
    void SendDocument(TSignTransfer &transfer);
    void ReachSign(TLease &lease, const TCommSign &sign, QString &lastPhone);
    void RecordFailure(const TCommSign &sign, const QString &message);
    void MarkDocumentSent();
    bool ForEveryTarget() const;

    // The document's files as the sign stores them, made once for every target.
    TSGFileList m_files;
    bool m_filesIncludeSchedule = false;
};

// Refuses (sg::Exception) a set of files the sign could not store as they are named: a name
// CheckSignFileName refuses, or two files of one name (their numbers ran past four digits).
void CheckSendFileNames(const QList<TSendDocument::TFile> &files);

} // namespace sg
