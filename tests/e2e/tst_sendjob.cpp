// The send job against the virtual sign over a pty: the order of a Send as the sign saw it,
// Quick Send of what changed, Adjust Time's stored clock, a group on one bus with a sign
// missing, the modem call of a group and its failure, refused file sets, and cancelling.
#include "link/currentlink.h"
#include "link/modemstate.h"
#include "platform/settingsstore.h"
#include "shell/directjobhost.h"
#include "shell/errorlist.h"
#include "support/fixedsenddocument.h"
#include "support/simsign.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace sg;
using namespace sg::test;

namespace {

const QDateTime kClock(QDate(2024, 1, 7), QTime(9, 5, 3));

const QStringList kSentNames{"0000.emb", "0001.emb", "0002.emb", "autorun.rdf"};

// The file name of a create request ('E', transaction id, 'W', header length, header) or
// an old upload ('3', header length, header), of which the transcript shows only the start,
// completed from the names sent.
QString nameIn(const QByteArray &payload)
{
    const qsizetype at = payload.startsWith('E') ? 7 : 2;
    const QString start = QString::fromLatin1(payload.mid(at)).section(QChar(u'\0'), 0, 0);
    for (const QString &name : kSentNames)
        if (!start.isEmpty() && name.startsWith(start))
            return name;
    return start;
}

// What the sign was asked to do, in order: command texts ("clear ", "settime ..."), the old
// commands ('A' as "clear ", 'B' as "B:" and its bytes in hex), the names of the files
// created, and the closing bytes ("y", "z", first copies only).
QStringList sendEvents(const QStringList &lines)
{
    static const QRegularExpression packet(
        QStringLiteral("rx packet .* payload=(\\d+) ?([0-9a-f]*)"));
    static const QRegularExpression command(QStringLiteral("command \"((clear|settime)[^\"]*)\""));
    QStringList events;
    for (const QString &line : lines) {
        const QRegularExpressionMatch c = command.match(line);
        if (c.hasMatch()) {
            events.append(c.captured(1));
            continue;
        }
        const QRegularExpressionMatch m = packet.match(line);
        if (!m.hasMatch() || line.contains(QStringLiteral("->")))
            continue;
        const int size = m.captured(1).toInt();
        const QByteArray payload = QByteArray::fromHex(m.captured(2).toLatin1());
        if (payload.isEmpty())
            continue;
        const char code = payload[0];
        QString event;
        if (size == 1 && (code == 'y' || code == 'z'))
            event = QString(QLatin1Char(code));
        else if (size == 1 && code == 'A')
            event = QStringLiteral("clear ");
        else if (code == 'B' && size == 9)
            event = QStringLiteral("B:") + QString::fromLatin1(payload.mid(1).toHex());
        else if (code == 'E' || code == '3')
            event = nameIn(payload);
        if (event.isEmpty() || event == u"$CMD$")
            continue;
        if (!events.isEmpty() && events.last() == event && event.size() == 1)
            continue;
        events.append(event);
    }
    return events;
}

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

TCommSign busSign(const TSimSign &sim, const QString &address)
{
    return TCommSign{address,
                     "Sign " + address,
                     "Hall",
                     "Lobby",
                     "RS485",
                     sim.device(),
                     QString::number(TSimSign::kFastLine),
                     {}};
}

TCommSign modemSign(const TSimSign &sim, const QString &address, const QString &phone)
{
    return TCommSign{address,
                     "Far " + address,
                     "Field",
                     "Remote",
                     "MODEM",
                     sim.device(),
                     QString::number(TSimSign::kFastLine),
                     phone};
}

QStringList names(const QList<TSendDocument::TFile> &files)
{
    QStringList out;
    for (const auto &file : files)
        out.append(file.Name);
    return out;
}

} // namespace

class TestSendJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ClearModemConnected();
        ErrorList().clear();
    }

    // A Send clears the sign, sets its clock to now and sends the files, then restarts it,
    // as the sign saw it at both levels.
    void sendOrder_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("clock");
        QTest::newRow("VAV 3.x") << 3 << "settime 202401070905030";
        QTest::newRow("VAV 2.x") << 1 << "B:0305090007011800";
    }
    void sendOrder()
    {
        QFETCH(int, level);
        QFETCH(QString, clock);
        TSimSign sim;
        QVERIFY2(sim.start(level), qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        auto job = sim.SendJob(skSend);
        job->Document = &document;
        job->Now = [] { return kClock; };
        QStringList statuses;
        TDirectJobHost host;
        host.onProgress = [&statuses](const TJob &j) {
            if (statuses.isEmpty() || statuses.last() != j.StatusText())
                statuses.append(j.StatusText());
        };
        QCOMPARE(run(*job, host), TJob::EOutcome::Done);
        QTRY_COMPARE_WITH_TIMEOUT(sendEvents(sim.Transcript()),
                                  QStringList{"clear "} + QStringList{clock} + kSentNames +
                                      QStringList{"z"},
                                  kSignWaitMs);
        QCOMPARE(sim.Transcript().filter("clock set to 2024-01-07 09:05:03").size(), 1);
        QVERIFY(job->ScheduleSent);
        QCOMPARE(document.marked.load(), 1);
        const QStringList expected{"Clearing memory...", "Adjusting time...", "preparing...",
                                   "sending file 0000.emb..."};
        QCOMPARE(statuses.mid(statuses.indexOf("Clearing memory..."), 4), expected);
    }

    // Adjust Time with the system time switched off sets the stored time.
    void adjustTimeSetsTheStoredTime_data() { sendOrder_data(); }
    void adjustTimeSetsTheStoredTime()
    {
        QFETCH(int, level);
        QFETCH(QString, clock);
        TSettingsStore::instance().setValue("Config", "UseSystemTime", false);
        TSettingsStore::instance().setValue("Config", "Time", kClock);
        TSimSign sim;
        QVERIFY2(sim.start(level), qPrintable(sim.errorText()));
        auto job = sim.SendJob(skAdjustTime);
        QCOMPARE(run(*job), TJob::EOutcome::Done);
        QTRY_COMPARE_WITH_TIMEOUT(sendEvents(sim.Transcript()), (QStringList{clock, "y"}),
                                  kSignWaitMs);
        QCOMPARE(sim.Transcript().filter("clock set to 2024-01-07 09:05:03").size(), 1);
        TSettingsStore::instance().remove("Config", "UseSystemTime");
    }

    // The information lines at both levels, with and without the "END" line.
    void signInfo_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("VAV 3.x") << 3 << QStringList();
        QTest::newRow("VAV 3.x without END") << 3 << QStringList{"--info-without-end"};
        QTest::newRow("VAV 2.x") << 1 << QStringList();
        QTest::newRow("VAV 1.x") << 0 << QStringList();
    }
    void signInfo()
    {
        QFETCH(int, level);
        QFETCH(QStringList, extra);
        TSimSign sim;
        QVERIFY2(sim.start(level, QStringList{"--size", "96x16"} + extra),
                 qPrintable(sim.errorText()));
        auto job = sim.SendJob(skSignInfo);
        QCOMPARE(run(*job), TJob::EOutcome::Done);
        const QStringList lines = job->InfoLines;
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines.first(), "Mainboard=SGSIM virtual sign");
        QVERIFY(lines.contains("Display Size=96x16"));
        QVERIFY(lines.contains(level == 3   ? "Protocol=VAV 3.x"
                               : level == 1 ? "Protocol=VAV 2.x"
                                            : "Protocol=VAV 1.x"));
        QCOMPARE(lines.last().left(12), "Memory Free=");
        QTRY_COMPARE_WITH_TIMEOUT(sendEvents(sim.Transcript()).last(), "y", kSignWaitMs);
    }

    // The screen comes as a picture of the display's size, under the job's own status line;
    // the brightness block is read at level 3 only.
    void snapshotAndBrightness()
    {
        TSimSign sim;
        QVERIFY2(sim.start(3, {"--size", "96x16"}), qPrintable(sim.errorText()));
        auto snapshot = sim.SendJob(skSnapshot);
        QStringList statuses;
        TDirectJobHost host;
        host.onProgress = [&statuses](const TJob &j) { statuses.append(j.StatusText()); };
        QCOMPARE(run(*snapshot, host), TJob::EOutcome::Done);
        QCOMPARE(snapshot->Snapshot.size(), QSize(96, 16));
        QVERIFY(statuses.contains("Reading sign snapshot..."));
        QVERIFY(!statuses.contains("Reading screen.bmp..."));

        auto brightness = sim.SendJob(skBrightness);
        QCOMPARE(run(*brightness), TJob::EOutcome::Done);
        QVERIFY(brightness->BrightnessRead);
        const QByteArray block = brightness->BrightnessData;
        QCOMPARE(block.size(), 146);
        QCOMPARE(uint8_t(block[36]), 255);
        QCOMPARE(uint8_t(block[144]) << 8 | uint8_t(block[145]), 2000);

        TSimSign old;
        QVERIFY2(old.start(1), qPrintable(old.errorText()));
        auto oldBrightness = old.SendJob(skBrightness);
        QCOMPARE(run(*oldBrightness), TJob::EOutcome::Done);
        QVERIFY(!oldBrightness->BrightnessRead);
        QVERIFY(oldBrightness->BrightnessData.isEmpty());
    }

    // Quick Send of a document the sign does not hold yet, at both levels: the files in their
    // order and 'z'; then, unchanged, only 'y'; edited again, the files once more.
    void quickSendSendsWhatChanged_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("VAV 3.x") << 3;
        QTest::newRow("VAV 2.x") << 1;
    }
    void quickSendSendsWhatChanged()
    {
        QFETCH(int, level);
        TSimSign sim;
        QVERIFY2(sim.start(level), qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        const QStringList files = names(ThreePageFiles());
        QCOMPARE(files, kSentNames);

        auto first = sim.SendJob(skQuickSend);
        first->Document = &document;
        TDirectJobHost host;
        QCOMPARE(run(*first, host), TJob::EOutcome::Done);
        QVERIFY(host.closed());
        QTRY_COMPARE_WITH_TIMEOUT(sendEvents(sim.Transcript()), files + QStringList{"z"},
                                  kSignWaitMs);
        for (const auto &file : ThreePageFiles())
            QCOMPARE(sim.StoredFile(file.Name), file.Data);
        QCOMPARE(document.marked.load(), 1);

        qsizetype before = sim.Transcript().size();
        auto unchanged = sim.SendJob(skQuickSend);
        unchanged->Document = &document;
        QCOMPARE(run(*unchanged), TJob::EOutcome::Done);
        QTRY_COMPARE_WITH_TIMEOUT(sendEvents(sim.Transcript().mid(before)), QStringList{"y"},
                                  kSignWaitMs);
        QVERIFY(!unchanged->ScheduleSent);

        document.edit();
        before = sim.Transcript().size();
        auto edited = sim.SendJob(skQuickSend);
        edited->Document = &document;
        QCOMPARE(run(*edited), TJob::EOutcome::Done);
        QTRY_COMPARE_WITH_TIMEOUT(sendEvents(sim.Transcript().mid(before)),
                                  files + QStringList{"z"}, kSignWaitMs);
        QVERIFY(!CurrentLink().Exists());
    }

    // A group of four on one bus whose second sign is absent: the others get the files, the
    // absent one is the one failure, and the document is not marked sent.
    void groupWithAbsentSign()
    {
        TSimSign sim;
        QVERIFY2(sim.start(3, {"--sign", "1", "--sign", "3", "--sign", "4"}),
                 qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        auto job = sim.SendJob(skQuickSend);
        TLinkTimings timings = TSimSign::FastTimings();
        timings.Tries = 2;
        job->CreateLink = sim.LinkFactory(timings);
        job->Document = &document;
        job->TargetSigns = {busSign(sim, "1"), busSign(sim, "2"), busSign(sim, "3"),
                            busSign(sim, "4")};
        ErrorList().add("from an earlier job");
        TDirectJobHost host;
        QCOMPARE(run(*job, host), TJob::EOutcome::Done);
        QCOMPARE(ErrorList().lines(), QStringList{"Sign#2:Communication timeout."});
        QCOMPARE(job->FailedAddresses, QStringList{"2"});
        QCOMPARE(job->State(), int(TJob::StateFinal));
        QCOMPARE(job->StatusText(), "2,");
        QVERIFY(host.released() && !host.closed());
        QCOMPARE(job->SignCaption(), "Sign #4, Sign 4, Lobby");
        for (const char *address : {"1", "3", "4"})
            QCOMPARE(sim.StoredNames(address),
                     (QStringList{"0000.emb", "0001.emb", "0002.emb", "autorun.rdf"}));
        QCOMPARE(document.marked.load(), 0);
        QVERIFY(!CurrentLink().Exists());
    }

    // Quick Send to two signs decides once what to send, and both get those files.
    void quickSendToTwoSignsSendsTheSameFiles()
    {
        TSimSign sim;
        QVERIFY2(sim.start(1, {"--sign", "1", "--sign", "2"}), qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        auto job = sim.SendJob(skQuickSend);
        job->Document = &document;
        job->TargetSigns = {busSign(sim, "1"), busSign(sim, "2")};
        QCOMPARE(run(*job), TJob::EOutcome::Done);
        QVERIFY2(ErrorList().isEmpty(), qPrintable(ErrorList().lines().join('\n')));
        QCOMPARE(document.filesAsked.load(), 1);
        QCOMPARE(document.uiCalls.load(), 1);
        QCOMPARE(document.marked.load(), 1);
        for (const auto &file : ThreePageFiles()) {
            QCOMPARE(sim.StoredFile(file.Name, "1"), file.Data);
            QCOMPARE(sim.StoredFile(file.Name, "2"), file.Data);
        }
        QTRY_COMPARE_WITH_TIMEOUT(sim.Transcript().filter("sign restarted (closing 'z')").size(), 2,
                                  kSignWaitMs);
    }

    // Without a target group a failure stays up as the message itself, and the document
    // keeps its flag.
    void failureWithoutTargetGroupStaysUp()
    {
        TSimSign sim;
        QVERIFY2(sim.start(3), qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        auto job = sim.SendJob(skSend);
        TLinkTimings timings = TSimSign::FastTimings();
        timings.Tries = 2;
        job->CreateLink = sim.LinkFactory(timings);
        job->Settings.SignAddress = 7;
        job->Document = &document;
        TDirectJobHost host;
        QCOMPARE(run(*job, host), TJob::EOutcome::Failed);
        QCOMPARE(job->SignCaption(), "Sign #7, , ");
        QCOMPARE(job->State(), int(TJob::StateFinal));
        QCOMPARE(job->StatusText(), "Communication timeout.");
        QVERIFY(host.released() && !host.closed());
        QCOMPARE(document.marked.load(), 0);
        QVERIFY(!CurrentLink().Exists());
    }

    // A file set the sign could not store as named is refused before the link is made.
    void unusableFileSetIsRefusedBeforeSending()
    {
        TSimSign sim;
        QVERIFY2(sim.start(3), qPrintable(sim.errorText()));
        QList<TSendDocument::TFile> files = ThreePageFiles();
        files.insert(1, {"000110000.emb", "x", kClock});
        TFixedSendDocument document(files);
        auto job = sim.SendJob(skSend);
        job->Document = &document;
        QCOMPARE(run(*job), TJob::EOutcome::Failed);
        QCOMPARE(job->StatusText(), "File name \"000110000.emb\" is longer than 12 characters.");
        QCOMPARE(sim.Transcript().filter("rx packet").size(), 0);
        QCOMPARE(document.marked.load(), 0);
    }

    // The signs behind one phone number share one call; another number puts the call down
    // and dials again.
    void modemSignsOfAGroup_data()
    {
        QTest::addColumn<QString>("secondPhone");
        QTest::addColumn<QStringList>("modemLines");
        QTest::newRow("one number") << "555 0100" << QStringList{"ATD555 0100", "ATH"};
        QTest::newRow("two numbers")
            << "555 0199" << QStringList{"ATD555 0100", "ATH", "ATD555 0199", "ATH"};
    }
    void modemSignsOfAGroup()
    {
        QFETCH(QString, secondPhone);
        QFETCH(QStringList, modemLines);
        TSimSign sim;
        QVERIFY2(sim.start(3, {"--modem", "--guard-ms", "50", "--sign", "1", "--sign", "2"}),
                 qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        auto job = sim.SendJob(skQuickSend);
        job->Document = &document;
        job->TargetSigns = {modemSign(sim, "1", "555 0100"), modemSign(sim, "2", secondPhone)};
        QCOMPARE(run(*job), TJob::EOutcome::Done);
        QVERIFY2(ErrorList().isEmpty(), qPrintable(ErrorList().lines().join('\n')));
        QVERIFY(!ModemConnected() && !CurrentLink().Exists());
        static const QRegularExpression dialOrHangUp(
            QStringLiteral("rx modem line \"(ATD[^\"]*|ATH)\""));
        QStringList seen;
        for (const QString &line : sim.Transcript()) {
            const QRegularExpressionMatch m = dialOrHangUp.match(line);
            if (m.hasMatch())
                seen.append(m.captured(1));
        }
        QCOMPARE(seen, modemLines);
        QCOMPARE(sim.StoredNames("2"), sim.StoredNames("1"));
        QCOMPARE(sim.StoredNames("1").size(), 4);
        QCOMPARE(document.marked.load(), 1);
    }

    void failedDialIsAnErrorEntry()
    {
        TSimSign sim;
        QVERIFY2(sim.start(3, {"--modem", "--modem-result", "NO CARRIER"}),
                 qPrintable(sim.errorText()));
        TFixedSendDocument document(ThreePageFiles());
        auto job = sim.SendJob(skQuickSend);
        job->Document = &document;
        job->TargetSigns = {modemSign(sim, "1", "555 0100")};
        TDirectJobHost host;
        QCOMPARE(run(*job, host), TJob::EOutcome::Done);
        QCOMPARE(ErrorList().lines(), QStringList{"Sign#1:Dialing...NO CARRIER"});
        QCOMPARE(job->StatusText(), "1,");
        QVERIFY(host.released());
        QVERIFY(!ModemConnected() && !CurrentLink().Exists());
        QCOMPARE(document.marked.load(), 0);
    }

    // Cancelled in the middle of an upload, the job ends with "User break." at once and
    // leaves the link free for the next job.
    // A modem sign's call, made by the job, ends with it.
    void cancelMidUpload_data()
    {
        QTest::addColumn<bool>("modem");
        QTest::newRow("saved settings") << false;
        QTest::newRow("modem sign of a group") << true;
    }
    void cancelMidUpload()
    {
        QFETCH(bool, modem);
        TSimSign sim;
        QStringList options{"--turnaround-ms", "20"};
        if (modem)
            options << "--modem"
                    << "--guard-ms"
                    << "50";
        QVERIFY2(sim.start(3, options), qPrintable(sim.errorText()));
        TFixedSendDocument document({{"0000.emb", QByteArray(64 << 10, 'p'), kClock}});
        auto job = sim.SendJob(skQuickSend);
        job->Document = &document;
        if (modem)
            job->TargetSigns = {modemSign(sim, "1", "555 0100")};
        std::atomic<bool> midway{false};
        TDirectJobHost host;
        host.onProgress = [&midway](const TJob &j) {
            if (j.State() == TJob::StateProgress && j.ProgressPos() >= 4096)
                midway = true;
        };
        std::unique_ptr<QThread> thread(QThread::create([&] { job->run(host); }));
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(midway.load(), 20000);
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        job->cancel();
        QVERIFY(thread->wait(5000));
        QVERIFY2(sinceCancel.elapsed() < 200, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(job->Outcome(), TJob::EOutcome::Cancelled);
        QCOMPARE(job->StatusText(), "User break.");
        QVERIFY(!CurrentLink().Exists() && !CurrentLink().Held());
        QVERIFY(!ModemConnected());
        QCOMPARE(document.marked.load(), 0);
        QCOMPARE(ErrorList().lines(), modem ? QStringList{"Sign#1:User break."} : QStringList());

        // The next job gets the link. (The virtual modem has no DTR line whose drop would put
        // it on hook when the port closes, so it still carries the call.)
        document.edit();
        auto next = sim.SendJob(skQuickSend);
        next->Document = &document;
        QCOMPARE(run(*next), TJob::EOutcome::Done);
        QCOMPARE(sim.StoredFile("0000.emb").size(), 64 << 10);
    }
};

QTEST_GUILESS_MAIN(TestSendJob)
#include "tst_sendjob.moc"
