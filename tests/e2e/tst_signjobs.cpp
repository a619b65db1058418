// The sign-management job against the virtual sign over a pty: the file operations at every
// protocol level, downloads that fail, hostile names, target groups, the modem call and the
// closing command of each kind.
#include "base/bytewriter.h"
#include "link/currentlink.h"
#include "link/linkstats.h"
#include "link/modemstate.h"
#include "shell/directjobhost.h"
#include "shell/errorlist.h"
#include "signops/commandchannel.h"
#include "signops/dialjob.h"
#include "signops/jobkinds.h"
#include "signops/signdirectory.h"
#include "support/simsign.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

const QDateTime kStamp(QDate(2008, 3, 5), QTime(14, 7, 9));

// The same size and seed give the same bytes on each run. Values cover the full range 0 to 255, so
// zero and control bytes can turn up in the data.
QByteArray testData(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data(size, '\0');
    for (char &c : data)
        c = char(random.bounded(256));
    return data;
}

// Returns the path, or an empty string if the file can't be opened or written in full. Empty data
// is fine: zero bytes written equals the size asked for.
QString writeLocal(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        return {};
    // The flush above has to come first. Data still in the buffer would be written on close and
    // would replace this time with the current one.
    file.setFileTime(kStamp, QFileDevice::FileModificationTime);
    return path;
}

// A file that can't be opened reads as empty, so a caller that expects an empty file must check
// separately that it exists.
QByteArray readLocal(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For tests that look at the host afterwards or hook its progress callback; the overload below
// serves those that need only the outcome.
TJob::EOutcome run(TJob &job, TDirectJobHost &host)
{
    job.run(host);
    return job.Outcome();
}

TJob::EOutcome run(TJob &job)
{
    TDirectJobHost host;
    return run(job, host);
}

// The packets that carried a one-byte closing command, from the transcript's lines.
int closingPackets(const QStringList &lines, char letter)
{
    // The letter is matched as two hex digits: 'y' gives "payload=1 79" and 'z' gives "payload=1
    // 7a". The space after the 1 keeps out longer payloads such as "payload=17 48".
    const QString payload = QStringLiteral("payload=1 %1").arg(uint8_t(letter), 2, 16, QChar('0'));
    return int(lines.filter(QStringLiteral("rx packet")).filter(payload).size());
}

// A well-formed "$ROOT$" whose names are what a hostile sign might list.
QByteArray hostileRoot(const QList<QByteArray> &names)
{
    QByteArray data;
    TByteWriter out(data);
    // Equals the size of the four values that follow it, 4 bytes each.
    out.u32(16);
    out.u32(uint32_t(names.size()));
    // The size of one record as written in the loop: 12 + 1 + 7 + 4 + 4 = 28 bytes. A change to
    // the loop must be matched here.
    out.u32(28);
    out.u32(100000);
    out.u32(50000);
    for (const QByteArray &name : names) {
        // Short names are padded with zeros and long ones cut, so the field is 12 bytes in either
        // case. "abcdefgh.txt" fills it completely and ends only at the zero byte written next.
        out.bytes(name.leftJustified(12, '\0', true));
        out.u8(0);
        out.zeros(5 + 2);
        out.u32(10);
        out.u32(0);
    }
    return data;
}

} // namespace

// Each test starts a simulated sign of its own, but the error list, the current link and the modem
// flag belong to the whole process and outlive a test. A test that depends on one of them sets it
// first or checks that the job did.
class TestSignJobs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The three protocol levels, shared by the tests that must behave alike at each. The number is
    // handed to the simulator's start and also picks the expectations that differ by level.
    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("VAV 3.x") << 3;
        QTest::newRow("VAV 2.x") << 1;
        QTest::newRow("VAV 1.x") << 0;
    }

    // Upload, list, download, rename (also onto a taken name) and remove, each checked on
    // the sign's store.
    void fileRoundTrip_data() { levels_data(); }
    // The steps build on one another: the listing, download and renames need the uploaded files,
    // and the removal uses the name left by the second rename. A step moved or dropped breaks
    // those after it.
    void fileRoundTrip()
    {
        QFETCH(int, level);
        TSimSign sign;
        QVERIFY2(sign.start(level), qPrintable(sign.errorText()));
        QTemporaryDir local;
        const QByteArray report = testData(1300, 1);
        const QStringList paths{writeLocal(local, "Report.txt", report),
                                writeLocal(local, "zero.bin", {})};

        auto upload = sign.Job(jkUploadFiles);
        upload->FileNames = paths;
        TDirectJobHost host;
        QStringList statuses;
        // Progress is reported many times with the same text, so only a change of text is kept.
        // The callback stays on the host and records again when the host is reused for the rename.
        host.onProgress = [&](const TJob &job) {
            if (statuses.isEmpty() || statuses.last() != job.StatusText())
                statuses.append(job.StatusText());
        };
        QCOMPARE(run(*upload, host), TJob::EOutcome::Done);
        QVERIFY(host.closed());
        QVERIFY(statuses.contains("sending file Report.txt..."));
        QVERIFY(statuses.contains("sending file zero.bin..."));
        QCOMPARE(sign.StoredNames(), (QStringList{"Report.txt", "zero.bin"}));
        QCOMPARE(sign.StoredFile("Report.txt"), report);
        QCOMPARE(sign.StoredFile("zero.bin"), QByteArray(""));
        // The About box's counters come from the sign's answer to the close of an upload.
        if (level == 3)
            QVERIFY(LinkStatistics().SignFramesReceived > 0);

        auto list = sign.Job(jkListFiles);
        TSGFileList listed;
        std::optional<TOldDirectoryTotals> oldTotals;
        // The listing arrives in one of two ways. At level 3 the job fills Files and calls neither
        // callback; at the lower levels each record and the totals come through the callbacks and
        // Files stays empty. Both ways end in "listed", so the checks further down serve every
        // level.
        list->OnOldRecord = [&](const TSGFile &f) { listed.append(f); };
        list->OnOldTotals = [&](const TOldDirectoryTotals &t) { oldTotals = t; };
        QCOMPARE(run(*list), TJob::EOutcome::Done);
        if (level == 3) {
            QVERIFY(listed.isEmpty() && !oldTotals);
            listed = list->Files;
            QCOMPARE(list->FileCount, 2u);
            QCOMPARE(list->RecordSize, 28u);
        } else {
            QVERIFY(list->Files.isEmpty());
            // The optional is tested before it is read, and a failed check leaves the test, so the
            // comparison below never reads an empty one.
            QVERIFY(oldTotals && oldTotals->TotalBytes > 0);
            QCOMPARE(oldTotals->TotalBytes, list->TotalBytes);
        }
        QVERIFY(list->TotalBytes > list->FreeBytes && list->FreeBytes > 0);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].Name, "Report.txt");
        QCOMPARE(listed[0].Size, 1300u);
        // The time that writeLocal gave the local file has travelled with the upload. Month and
        // day are printed without a leading zero, the minutes and seconds with one.
        QCOMPARE(listed[0].Time.LongText(), "2008.3.5 14:07:09");
        QCOMPARE(listed[1].Name, "zero.bin");
        QCOMPARE(listed[1].Size, 0u);

        QTemporaryDir out;
        auto download = sign.Job(jkDownloadFiles);
        download->FileNames = QStringList{"Report.txt", "zero.bin"};
        download->TargetFolder = out.path();
        QCOMPARE(run(*download), TJob::EOutcome::Done);
        QCOMPARE(readLocal(out.filePath("Report.txt")), report);
        // Existence is checked on its own, since readLocal would give the same empty result for a
        // missing file.
        QVERIFY(QFile::exists(out.filePath("zero.bin")));
        QCOMPARE(QFileInfo(out.filePath("zero.bin")).size(), 0);

        auto taken = sign.Job(jkRenameFile);
        taken->OldName = "Report.txt";
        taken->NewName = "zero.bin";
        QCOMPARE(run(*taken), TJob::EOutcome::Done);
        // A name already taken is not a failure of the job: the outcome is Done and only
        // RenameResult tells that the sign refused. Code that renames has to look at both.
        QVERIFY(taken->RenameResult != 0);
        QCOMPARE(sign.StoredFile("Report.txt"), report);

        auto rename = sign.Job(jkRenameFile);
        rename->OldName = "Report.txt";
        rename->NewName = "renamed.txt";
        // The host still carries the callback from the upload, so the old texts are dropped to
        // leave only those of this rename.
        statuses.clear();
        QCOMPARE(run(*rename, host), TJob::EOutcome::Done);
        QCOMPARE(rename->RenameResult, 0);
        QCOMPARE(sign.StoredNames(), (QStringList{"renamed.txt", "zero.bin"}));
        QCOMPARE(sign.StoredFile("renamed.txt"), report);
        // The command channels of a rename report nothing of their own.
        QCOMPARE(statuses.filter("$").size(), 0);
        QVERIFY(statuses.contains("Renaming Report.txt to renamed.txt"));

        auto remove = sign.Job(jkRemoveFiles);
        remove->FileNames = QStringList{"renamed.txt", "zero.bin"};
        QCOMPARE(run(*remove), TJob::EOutcome::Done);
        QCOMPARE(sign.StoredNames(), QStringList());
        QVERIFY(!CurrentLink().Exists());
    }

    // Writes of 512, 512 and 276 bytes at offsets 0, 512 and 1024, as the sign saw them.
    void uploadGoesInPiecesOf512()
    {
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        QTemporaryDir local;
        auto upload = sign.Job(jkUploadFiles);
        upload->FileNames = QStringList{writeLocal(local, "a.bin", testData(1300, 2))};
        QCOMPARE(run(*upload), TJob::EOutcome::Done);

        // Payload: 'H', transaction id, handle, offset, length, data.
        static const QRegularExpression write(QStringLiteral("payload=(\\d+) 48([0-9a-f]{24})"));
        QList<QPair<int, int>> writes;
        for (const QString &line : sign.Transcript()) {
            // A packet the sign marks as a repeat carries a piece already counted, so it is
            // skipped; otherwise a resend would add a second entry.
            const QRegularExpressionMatch m = write.match(line);
            if (!m.hasMatch() || line.contains("-> repeat"))
                continue;
            const QByteArray fields = QByteArray::fromHex(m.captured(2).toLatin1());
            // The offset starts at byte 8, low byte first. For the third piece the bytes are 00 04
            // 00, which gives 4 << 8 = 1024. Three bytes are plenty for a file of 1300.
            const int offset = int(uint8_t(fields[8])) | int(uint8_t(fields[9])) << 8 |
                               int(uint8_t(fields[10])) << 16;
            // The payload length includes 17 bytes ahead of the data: the letter and four fields
            // of 4 bytes. So 529 - 17 = 512 and 293 - 17 = 276.
            writes.append({offset, m.captured(1).toInt() - 17});
        }
        QCOMPARE(writes, (QList<QPair<int, int>>{{0, 512}, {512, 512}, {1024, 276}}));
    }

    // A file the sign does not have is a failure, and the local file stays as it was.
    void missingFileLeavesLocalFileAsItWas_data() { levels_data(); }
    void missingFileLeavesLocalFileAsItWas()
    {
        QFETCH(int, level);
        TSimSign sign;
        QVERIFY2(sign.start(level), qPrintable(sign.errorText()));
        QTemporaryDir out;
        // The local file has the very name that is asked for, so a download that opened its target
        // before the sign answered would destroy this text.
        const QString path = writeLocal(out, "gone.txt", "keep me");
        auto download = sign.Job(jkDownloadFiles);
        download->FileNames = QStringList{"gone.txt"};
        download->TargetFolder = out.path();
        TDirectJobHost host;
        QCOMPARE(run(*download, host), TJob::EOutcome::Failed);
        QCOMPARE(download->StatusText(), "Failed to open file.");
        QCOMPARE(download->State(), int(TJob::StateFinal));
        // A failed job is released and not closed, which leaves the message on display.
        QVERIFY(host.released() && !host.closed());
        QCOMPARE(readLocal(path), QByteArray("keep me"));
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"gone.txt"});
    }

    // Cancelled half-way, a download leaves neither a partial file nor a temporary one.
    void cancelledDownloadLeavesLocalFileAsItWas_data() { levels_data(); }
    void cancelledDownloadLeavesLocalFileAsItWas()
    {
        QFETCH(int, level);
        TSimSign sign;
        QVERIFY2(sign.start(level), qPrintable(sign.errorText()));
        QTemporaryDir local;
        auto upload = sign.Job(jkUploadFiles);
        // Large enough that much of the file is still to come when the cancel below is given.
        upload->FileNames = QStringList{writeLocal(local, "big.bin", testData(20000, 3))};
        QCOMPARE(run(*upload), TJob::EOutcome::Done);

        QTemporaryDir out;
        const QString path = writeLocal(out, "big.bin", "keep me");
        auto download = sign.Job(jkDownloadFiles);
        download->FileNames = QStringList{"big.bin"};
        download->TargetFolder = out.path();
        TDirectJobHost host;
        // The cancel comes from inside the job's own progress report, once at least 2048 of the
        // 20000 bytes are counted. By then data has arrived, so there is something to clean up.
        host.onProgress = [&](const TJob &job) {
            if (job.ProgressPos() >= 2048)
                download->cancel();
        };
        QCOMPARE(run(*download, host), TJob::EOutcome::Cancelled);
        QCOMPARE(readLocal(path), QByteArray("keep me"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"});
    }

    // The names of a hostile listing are read without harm, and those that could address a
    // command channel or a path outside the chosen folder are refused before any link is made.
    void hostileListingNamesAreRefusedOnDownload_data()
    {
        // Each row gives a name and the exact refusal. Names that would lead out of the chosen
        // folder are refused on account of this computer; the channel name, the space and the
        // control character on account of the sign.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("message");
        const QString sign = QStringLiteral("File name \"%1\" cannot be used on the sign.");
        const QString here = QStringLiteral("File name \"%1\" cannot be used on this computer.");
        QTest::newRow("climbing") << QByteArray("../.profile") << here.arg("../.profile");
        QTest::newRow("absolute") << QByteArray("/etc/x") << here.arg("/etc/x");
        QTest::newRow("backslash") << QByteArray("..\\win.ini") << here.arg("..\\win.ini");
        QTest::newRow("parent") << QByteArray("..") << here.arg("..");
        QTest::newRow("channel") << QByteArray("$CMD$") << sign.arg("$CMD$");
        QTest::newRow("space") << QByteArray("a b") << sign.arg("a b");
        QTest::newRow("control") << QByteArray("a\x01") << sign.arg("a\x01");
    }
    void hostileListingNamesAreRefusedOnDownload()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, message);
        // Decoding keeps the odd name as it is, and the ordinary one after it must still be read
        // correctly. The refusal is left to the download job, which gets the decoded name below.
        const TSignDirectory listing = DecodeRootDirectory(hostileRoot({name, "abcdefgh.txt"}));
        QCOMPARE(listing.Files.size(), 2);
        QCOMPARE(listing.Files[1].Name, "abcdefgh.txt");

        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        QTemporaryDir root;
        // The target is a folder inside the temporary one, so a file written one level up, as
        // "../.profile" would be, lands where the check below can see it.
        QVERIFY(QDir(root.path()).mkdir("chosen"));
        auto download = sign.Job(jkDownloadFiles);
        download->FileNames = QStringList{listing.Files[0].Name};
        download->TargetFolder = root.filePath("chosen");
        QCOMPARE(run(*download), TJob::EOutcome::Failed);
        QCOMPARE(download->StatusText(), message);
        // The sign is running and could answer, so an empty packet list shows that the name was
        // refused before anything was sent.
        QCOMPARE(sign.Transcript().filter("rx packet").size(), 0);
        QCOMPARE(
            QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"chosen"});
        QCOMPARE(QDir(root.filePath("chosen"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // With a target group the job goes to its first sign; a failure there is listed in the
    // error list and keeps the progress display up.
    void targetGroupSign_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("answers") << "1" << QStringList();
        QTest::newRow("silent") << "7" << QStringList{"Sign#7:Communication timeout."};
    }
    // A sign that fails does not make the job fail: the outcome is Done in both rows. The failure
    // shows only in the error list, the final state and the status text, and in the host being
    // released where it would otherwise be closed.
    void targetGroupSign()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, errors);
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        auto list = sign.Job(jkListFiles);
        TLinkTimings timings = TSimSign::FastTimings();
        // The silent sign 7 uses up every try, so fewer tries shorten that row.
        timings.Tries = 2;
        list->CreateLink = sign.LinkFactory(timings);
        const TCommSign entry{address,
                              "Front",
                              "Hall",
                              "Lobby",
                              "RS485",
                              sign.device(),
                              QString::number(TSimSign::kFastLine),
                              {}};
        // Only the first entry may be used. The second names a device with no sign behind it,
        // while the caption and the errors checked below are those of the first.
        list->TargetSigns = {
            entry, TCommSign{"1", "Back", "Hall", "Lobby", "RS485", "/dev/null", "9600", {}}};
        // Left here on purpose: the job has to empty the list when it starts, or this line would
        // appear among the errors.
        ErrorList().add("from an earlier job");
        TDirectJobHost host;
        QCOMPARE(run(*list, host), TJob::EOutcome::Done);
        QCOMPARE(list->SignCaption(), "Sign #" + address + ", Front, Lobby");
        QCOMPARE(ErrorList().lines(), errors);
        QCOMPARE(host.closed(), errors.isEmpty());
        QCOMPARE(host.released(), !errors.isEmpty());
        if (!errors.isEmpty()) {
            QCOMPARE(list->State(), int(TJob::StateFinal));
            QCOMPARE(list->StatusText(), address + ",");
        }
    }

    // A modem sign of the group is called, served and hung up within the job.
    void modemSignIsCalledAndHungUp()
    {
        // The modem flag is shared by the whole process, so a call left by another test must not
        // make this job believe it is already connected.
        ClearModemConnected();
        TSimSign sign;
        QVERIFY2(sign.start(3, {"--modem", "--guard-ms", "50"}), qPrintable(sign.errorText()));
        auto list = sign.Job(jkListFiles);
        list->TargetSigns = {TCommSign{"1", "Far", "Field", "Remote", "MODEM", sign.device(),
                                       QString::number(TSimSign::kFastLine), "555 0100"}};
        QStringList statuses;
        TDirectJobHost host;
        host.onProgress = [&](const TJob &job) { statuses.append(job.StatusText()); };
        QCOMPARE(run(*list, host), TJob::EOutcome::Done);
        // With target signs a failed call still ends as Done, so the error list has to be checked
        // as well.
        QVERIFY2(ErrorList().isEmpty(), qPrintable(ErrorList().lines().join('\n')));
        QVERIFY(!ModemConnected());
        QVERIFY(statuses.contains("Dialing...CONNECT 9600"));
        QVERIFY(statuses.contains("Reading directory..."));
        QVERIFY(statuses.contains("Hanging up...OK"));
        const QStringList lines = sign.Transcript();
        QCOMPARE(lines.filter("rx modem line \"ATD555 0100\"").size(), 1);
        QCOMPARE(lines.filter("rx modem line \"ATH\"").size(), 1);
        // The sign may still be taking in the last copies when the job returns, so the count is
        // polled. At level 3 the closing byte goes out five times.
        QTRY_COMPARE_WITH_TIMEOUT(closingPackets(sign.Transcript(), 'y'), 5, kSignWaitMs);
    }

    // A call that the dialler made carries a job of the saved settings and stays up after it;
    // a job for a modem sign of a target group puts that call down first and makes its own.
    void connectedCallIsReusedOrHungUp()
    {
        ClearModemConnected();
        TSimSign sign;
        QVERIFY2(sign.start(3, {"--modem", "--guard-ms", "50"}), qPrintable(sign.errorText()));
        TCommSettings settings = sign.Settings();
        settings.Phone = "555 0100";
        // Makes the call outside any file job, so the connection belongs to the process and not to
        // the job that follows.
        TDialJob dial(TDialJob::EMode::Dial, settings, {}, TSimSign::FastTimings());
        QCOMPARE(run(dial), TJob::EOutcome::Done);
        QVERIFY(ModemConnected());

        auto overCall = sign.Job(jkListFiles);
        QCOMPARE(run(*overCall), TJob::EOutcome::Done);
        QVERIFY(ModemConnected() && CurrentLink().Exists());
        // Still a single dial command, so the listing went over the call already up. The closing
        // bytes are sent even though the line stays connected.
        QCOMPARE(sign.Transcript().filter("rx modem line \"ATD555 0100\"").size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(closingPackets(sign.Transcript(), 'y'), 5, kSignWaitMs);

        auto ownCall = sign.Job(jkListFiles);
        // Another number than the dialler's, so the two calls can be told apart in the transcript.
        ownCall->TargetSigns = {TCommSign{"1", "Far", "Field", "Remote", "MODEM", sign.device(),
                                          QString::number(TSimSign::kFastLine), "555 0199"}};
        QCOMPARE(run(*ownCall), TJob::EOutcome::Done);
        QVERIFY2(ErrorList().isEmpty(), qPrintable(ErrorList().lines().join('\n')));
        QVERIFY(!ModemConnected() && !CurrentLink().Exists());
        const QStringList lines = sign.Transcript();
        // One hang-up ends the dialler's call and the other ends the call this job made.
        QCOMPARE(lines.filter("rx modem line \"ATH\"").size(), 2);
        QCOMPARE(lines.filter("rx modem line \"ATD555 0199\"").size(), 1);
        // Searching a list by expression needs a match of the whole line, hence the ".*" at both
        // ends. It finds the first hang-up, which must come before the second number is dialled.
        QVERIFY(lines.indexOf(QRegularExpression(".*ATD555 0199.*")) >
                lines.indexOf(QRegularExpression(".*\"ATH\".*")));
        // Two listings with five closing packets each; the dial job adds none.
        QTRY_COMPARE_WITH_TIMEOUT(closingPackets(sign.Transcript(), 'y'), 10, kSignWaitMs);
    }

    // The closing byte of each kind at each level, as the sign received it: at level 3 the
    // packet goes out five times and is acted on once.
    void closingCommandPerKindAndLevel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<char>("closing");
        QTest::addColumn<QString>("action");
        const QString y = QStringLiteral("closing 'y': exchange ended");
        const QString z = QStringLiteral("sign restarted (closing 'z')");
        const QList<QPair<int, const char *>> fileKinds{{jkUploadFiles, "upload"},
                                                        {jkDownloadFiles, "download"},
                                                        {jkListFiles, "list"},
                                                        {jkRenameFile, "rename"},
                                                        {jkRemoveFiles, "remove"}};
        // A closing of '\0' stands for a kind after which neither 'y' nor 'z' may be seen. Power
        // on and off end with 'z' at level 3 only; restart and clear memory have no closing byte
        // at either level.
        for (int level : {3, 1}) {
            const QByteArray at = " at level " + QByteArray::number(level);
            for (const auto &[kind, name] : fileKinds)
                QTest::newRow(name + at) << kind << level << 'y' << y;
            QTest::newRow("power on" + at)
                << int(jkPowerOn) << level << (level == 3 ? 'z' : '\0') << "display on";
            QTest::newRow("power off" + at)
                << int(jkPowerOff) << level << (level == 3 ? 'z' : '\0') << "display off";
            QTest::newRow("restart" + at)
                << int(jkRestart) << level << '\0' << "sign restarted (^restart)";
            QTest::newRow("clear memory" + at)
                << int(jkClearMemory) << level << '\0' << "memory cleared (^clear)";
        }
    }
    void closingCommandPerKindAndLevel()
    {
        QFETCH(int, kind);
        QFETCH(int, level);
        QFETCH(char, closing);
        QFETCH(QString, action);
        TSimSign sign;
        QVERIFY2(sign.start(level), qPrintable(sign.errorText()));
        QTemporaryDir local;
        const QString path = writeLocal(local, "a.txt", "some text");
        // Download and rename need a.txt on the sign. The upload's closing packets are awaited in
        // full, because a late one would fall behind the mark set below and be counted for the job
        // under test.
        if (kind == jkDownloadFiles || kind == jkRenameFile) {
            auto upload = sign.Job(jkUploadFiles);
            upload->FileNames = QStringList{path};
            QCOMPARE(run(*upload), TJob::EOutcome::Done);
            QTRY_COMPARE_WITH_TIMEOUT(closingPackets(sign.Transcript(), 'y'), level == 3 ? 5 : 1,
                                      kSignWaitMs);
        }
        // Everything up to here belongs to the preparation; the checks look only at lines after
        // this mark.
        const qsizetype before = sign.Transcript().size();

        auto job = sign.Job(uint32_t(kind));
        // An upload takes a path on this computer, the other kinds a name on the sign. All the
        // fields are filled whatever the kind, so one piece of code serves every row.
        job->FileNames = QStringList{kind == jkUploadFiles ? path : QStringLiteral("a.txt")};
        // A folder of its own keeps a download of a.txt from landing on the file it was uploaded
        // from.
        job->TargetFolder = local.filePath("out");
        QDir().mkpath(job->TargetFolder);
        job->OldName = "a.txt";
        job->NewName = "b.txt";
        QCOMPARE(run(*job), TJob::EOutcome::Done);
        // Fetches the transcript anew on each call, so the polling below sees lines that arrive
        // after the job has ended.
        const auto lines = [&] { return sign.Transcript().mid(before); };
        const int copies = level == 3 ? 5 : 1;
        QTRY_VERIFY2_WITH_TIMEOUT(lines().filter(action).size() == 1,
                                  qPrintable(lines().join('\n')), kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(closingPackets(lines(), 'y'), closing == 'y' ? copies : 0,
                                  kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(closingPackets(lines(), 'z'), closing == 'z' ? copies : 0,
                                  kSignWaitMs);
        // Checked once all the copies have arrived, so a sign that acted on a repeated packet
        // would show more than one line. For the power kinds the action above is the display
        // change, so the restart is counted only here.
        if (closing == 'z')
            QCOMPARE(lines().filter(QStringLiteral("sign restarted (closing 'z')")).size(), 1);
        if (closing == 'y')
            QCOMPARE(lines().filter(QStringLiteral("closing 'y': exchange ended")).size(), 1);
    }

    void kindsOfLaterOperationsSayTheyAreNotAvailable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("configuration")
            << int(jkWriteConfig) << "Writing the sign configuration is not available yet.";
        // A number that is no named kind in this table gets the same answer as the configuration
        // kind.
        QTest::newRow("unlisted number")
            << 7 << "Writing the sign configuration is not available yet.";
        QTest::newRow("firmware") << int(jkInstall)
                                  << "Installing firmware and fonts is not available yet.";
        QTest::newRow("baud rate")
            << int(jkChangeBaudRate) << "Changing the sign's baud rate is not available yet.";
        QTest::newRow("brightness")
            << int(jkWriteBrightness) << "Writing the brightness settings is not available yet.";
        QTest::newRow("scan brightness")
            << int(jkScanBrightness) << "Writing the brightness settings is not available yet.";
        QTest::newRow("temperature offset")
            << int(jkWriteTemperatureOffset)
            << "Writing the temperature offset is not available yet.";
    }
    // The job fails with its message and the sign receives no packet, so these kinds are turned
    // down before any exchange starts.
    void kindsOfLaterOperationsSayTheyAreNotAvailable()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        auto job = sign.Job(uint32_t(kind));
        QCOMPARE(run(*job), TJob::EOutcome::Failed);
        QCOMPARE(job->StatusText(), message);
        QCOMPARE(sign.Transcript().filter("rx packet").size(), 0);
    }
};

// Runs without a display but with an event loop. The test class is declared in this source file,
// so the moc output has to be included below for its slots to be found.
QTEST_GUILESS_MAIN(TestSignJobs)
#include "tst_signjobs.moc"
