/*
 * Drives dialling, hanging up and cancelling from end to end, both through the modem controller
 * and through the main window, against a simulated sign process or a pty on which nothing answers.
 * A test saves the port to the settings store first, because the dial jobs read it from there. A
 * successful dial leaves its link in CurrentLink(), where a later job leases it instead of opening
 * its own, and hanging up removes it. CurrentLink(), the modem-connected state, LinkStatistics()
 * and the settings store are shared by the whole process, so what one test leaves there is visible
 * to the next.
 */
#include "base/errors.h"
#include "link/communication.h"
#include "link/currentlink.h"
#include "link/linkstats.h"
#include "link/modemstate.h"
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/directjobhost.h"
#include "shell/linkjob.h"
#include "shell/ui/linkcommands.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/closingcommand.h"
#include "signops/commsettings.h"
#include "signops/createlink.h"
#include "signops/dialjob.h"
#include "signops/linktarget.h"
#include "signops/modemcontroller.h"
#include "support/ptypair.h"
#include "support/signupload.h"
#include "support/simprocess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <optional>

using namespace sg;
using namespace sg::test;

namespace {

constexpr int kLongWait = 10000;

// ModemGuard is kept above the 50 that modemSignArgs passes as --guard-ms, since a modem accepts
// its escape sequence only after the line has been quiet for its own guard time.
TLinkTimings modemTimings()
{
    TLinkTimings t;
    t.DefaultTimeout = 250;
    t.AckTimeout = 250;
    t.RepeatGap = 10;
    t.DrainQuiet = 5;
    t.DrainLimit = 200;
    t.ModemGuard = 100;
    t.Tries = 5;
    return t;
}

// The settings are loaded when a job is made, not when the factory is, so saveSettings has to run
// before the dial command, while mode and phone come from the caller.
TModemJobFactory fastModemJobs()
{
    return [](TDialTask::Mode mode, const QString &phone) -> std::unique_ptr<TJob> {
        return std::make_unique<TDialJob>(mode, TCommSettings::Load(), phone, modemTimings());
    };
}

// The communication settings of a sign on port, as the Setup Comm dialog saves them.
void saveSettings(const QString &port, const QString &phone = {}, const QStringList &phoneList = {})
{
    // Starts from a default object rather than the stored settings, so a phone number or list
    // saved by an earlier test is not picked up here.
    TCommSettings s;
    s.ComPort = port;
    s.BaudRate = 115200;
    s.Phone = phone;
    s.PhoneList = phoneList;
    s.Save();
}

// A sign behind a modem, with its store and transcript in dir.
QStringList modemSignArgs(const QTemporaryDir &dir,
                          const QString &result = QStringLiteral("CONNECT 9600"))
{
    // The result text is what the modem answers to a dial; "NO CARRIER" makes the call fail. Store
    // and transcript lie in dir, which must outlive the process because the tests read both back.
    return {"--modem",
            "--modem-result",
            result,
            "--guard-ms",
            "50",
            "--store",
            dir.filePath("store"),
            "--transcript",
            dir.filePath("transcript")};
}

// A file that cannot be opened gives an empty array, so a missing transcript or stored file fails
// the caller's comparison instead of needing a check of its own.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A job that puts a file on the sign through whatever link the program has.
class TUploadJob : public TLinkJob {
public:
    TUploadJob() : TLinkJob(1) {}
    // Set at the start of execute() and meant to be read once run() has returned; true means the
    // job found a link to lease and created none.
    bool reusedLink = false;

protected:
    void execute() override
    {
        TCurrentLink::TLease lease = acquireLink();
        reusedLink = lease.Link() != nullptr;
        // Without an existing link the lease takes a newly created one, so the upload below is the
        // same in both cases.
        TCommunication &link =
            reusedLink ? *lease.Link() : lease.Set(CreateLink(TLinkTarget(), modemTimings()));
        openLink(link, true);
        uploadSignFile(link, QStringLiteral("call.txt"), "over the phone");
        SendClosingCommand(link, 'y');
    }
};

// Reads what a modal window shows once its button says "Close", then closes it.
void closeWhenFinal(QString *info)
{
    // Must be called before the action that opens the window, since that action blocks in the
    // window's own event loop and only a timer can still run there. The string behind info has to
    // live until the window is closed.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, info] {
        auto *form = qobject_cast<TProgressForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        auto *button = form->findChild<QPushButton *>(QStringLiteral("btnAction"));
        if (button->text() != u"Close")
            return;
        *info = form->findChild<QLabel *>(QStringLiteral("lblInfo"))->text();
        // Deletion is deferred to the event loop, so the lambda and its captures remain valid
        // while click() runs.
        poll->deleteLater();
        button->click();
    });
    poll->start(5);
}

} // namespace

class TestLinkCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // Comes before the check because a failing QVERIFY returns at once, and the next test
        // would then start with the call still marked as up.
        ClearModemConnected();
        QVERIFY(!CurrentLink().Exists());
    }

    void theDiallerConnectsTheCallCarriesJobsAndHangUpEndsIt()
    {
        QTemporaryDir dir;
        TSimProcess sim;
        QVERIFY2(sim.start(modemSignArgs(dir)), qPrintable(sim.errorText()));
        saveSettings(sim.device());
        TModemController modem(TSettingsStore::instance(), modemTimings());
        QStringList statuses;
        std::optional<TModemDialer::TResult> finished;
        // Empties both results before handing out new callbacks; otherwise the wait after the
        // hang-up would be satisfied at once by the Connected left from the dial.
        const auto callbacks = [&] {
            statuses.clear();
            finished.reset();
            return TModemDialer::TCallbacks{[&](const QString &s) { statuses << s; },
                                            [&](TModemDialer::TResult r) { finished = r; }};
        };

        modem.Start(TModemDialer::TMode::Dial, "555 0100", callbacks());
        QTRY_VERIFY_WITH_TIMEOUT(finished.has_value(), kLongWait);
        QCOMPARE(*finished, TModemDialer::TResult::Connected);
        QCOMPARE(statuses, QStringList({"Dialing...", "Dialing...CONNECT 9600"}));
        QVERIFY(modem.ModemConnected());
        QVERIFY(CurrentLink().Exists());
        // The link must exist without being held, or neither WithIdleLink nor the upload job below
        // could use it.
        QVERIFY(!CurrentLink().Held());

        // Saving the dialog while connected readdresses the live link.
        modem.SetLinkAddress(7, 2);
        // Zero differs from the expected 7 and 2, so the comparisons also fail if WithIdleLink
        // never calls the function.
        int address = 0;
        int group = 0;
        CurrentLink().WithIdleLink([&](TCommunication &link) {
            address = link.Address();
            group = link.Group();
        });
        QCOMPARE(address, 7);
        QCOMPARE(group, 2);
        // Puts the address back before the upload goes over this same link.
        modem.SetLinkAddress(1, 0);

        TUploadJob job;
        TDirectJobHost host;
        job.run(host);
        QCOMPARE(job.Outcome(), TJob::EOutcome::Done);
        // Shows that the file travelled over the dialled call; the next check shows that the end
        // of a job does not end the call.
        QVERIFY(job.reusedLink);
        QVERIFY(ModemConnected());
        QCOMPARE(readAll(dir.filePath("store/call.txt")), QByteArray("over the phone"));

        modem.Start(TModemDialer::TMode::HangUp, QString(), callbacks());
        QTRY_VERIFY_WITH_TIMEOUT(finished.has_value(), kLongWait);
        QCOMPARE(*finished, TModemDialer::TResult::HungUp);
        QCOMPARE(statuses, QStringList({"Hanging up...", "Hanging up...OK"}));
        QVERIFY(!ModemConnected());
        QVERIFY(!CurrentLink().Exists());
    }

    void stoppingTheDiallerEndsItAtOnce()
    {
        TPtyPair silentModem;
        QVERIFY(silentModem.isValid());
        saveSettings(silentModem.slavePath());
        TModemController modem(TSettingsStore::instance(), modemTimings());
        QStringList statuses;
        std::optional<TModemDialer::TResult> finished;
        modem.Start(TModemDialer::TMode::Dial, "555 0100",
                    {[&](const QString &s) { statuses << s; },
                     [&](TModemDialer::TResult r) { finished = r; }});
        // Waiting for this status makes sure the dial is under way before Stop(). As nothing
        // answers on the pty, no result text can follow it.
        QTRY_COMPARE_WITH_TIMEOUT(statuses, QStringList({"Dialing..."}), kLongWait);
        modem.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(finished.has_value(), kLongWait);
        // Stopping still reports through the finished callback, with None rather than a failure.
        QCOMPARE(*finished, TModemDialer::TResult::None);
        QVERIFY(!modem.Running());
        QVERIFY(!ModemConnected());
    }

    void theMainWindowDialsFromItsListShowsTheCallAndHangsUpWhenClosed()
    {
        QTemporaryDir dir;
        TSimProcess sim;
        QVERIFY2(sim.start(modemSignArgs(dir)), qPrintable(sim.errorText()));
        // The second entry has a name before its number: choosing "Office 7,654321" must send
        // ATD7,654321, with the name dropped and the comma kept.
        saveSettings(sim.device(), "555 0100", {"555 0100", "Office 7,654321"});
        QFile config(dir.filePath("config.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[Settings]\nProductTarget=manufacturer\n");
        // Closing flushes the text to disk before TConfigIni is given the file.
        config.close();

        TMainForm form(TSettingsStore::instance(), TConfigIni({config.fileName()}));
        TProgressForm progress(&form);
        form.setProgressForm(&progress);
        connectLinkCommands(form, progress, fastModemJobs());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *panel = form.findChild<QLabel *>("pnModemStatus");
        QVERIFY(!panel->isVisible());

        auto *dialList = form.findChild<QMenu *>("mnuDial");
        // Emitted by hand so that the menu has its entries without a popup being opened, which
        // would need input to close.
        Q_EMIT dialList->aboutToShow();
        QCOMPARE(dialList->actions().size(), 2);
        // The checks that follow do not wait, so trigger() has to return only after the dial has
        // finished.
        dialList->actions().at(1)->trigger();
        QVERIFY(ModemConnected());
        QVERIFY(CurrentLink().Exists());
        QVERIFY(readAll(dir.filePath("transcript")).contains("ATD7,654321"));
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kSignWaitMs);
        // The last digit is left open, so any time from 0 to 9 seconds passes.
        QVERIFY2(panel->text().startsWith("Connected 00:00:0"), qPrintable(panel->text()));

        // The manufacturer's About box shows what the link has received.
        TUploadJob upload;
        TDirectJobHost host;
        upload.run(host);
        QCOMPARE(upload.Outcome(), TJob::EOutcome::Done);
        // The sign's frame counters of the last close come second, then first.
        LinkStatistics().SignFramesSent = 5;
        LinkStatistics().SignFramesReceived = 7;
        const QString expected = QStringLiteral("Send: 7/5, Receive: %1/%2")
                                     .arg(LinkStatistics().ReceiveErrorCount.load())
                                     .arg(LinkStatistics().ReceivedPacketCount.load());
        // Rules out a match on a counter that was never raised: the upload must have received
        // packets.
        QVERIFY(LinkStatistics().ReceivedPacketCount.load() > 0);
        QStringList about;
        // Queued before showAbout(), which blocks while the box is open. The callback runs in the
        // box's event loop, and its Escape lets showAbout() return.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            for (QLabel *l : box->findChildren<QLabel *>())
                about << l->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        form.showAbout();
        QVERIFY2(about.contains(expected), qPrintable(about.join(" | ")));

        // Closing the window has to finish the hang-up before it returns, as the connected state,
        // the link and the ATH in the transcript are checked straight away.
        QVERIFY(form.close());
        QVERIFY(!ModemConnected());
        QVERIFY(!CurrentLink().Exists());
        QVERIFY(readAll(dir.filePath("transcript")).contains("ATH"));
    }

    void aDialThatDoesNotConnectKeepsItsMessage()
    {
        QTemporaryDir dir;
        TSimProcess sim;
        QVERIFY2(sim.start(modemSignArgs(dir, "NO CARRIER")), qPrintable(sim.errorText()));
        saveSettings(sim.device(), "555 0100");
        TMainForm form(TSettingsStore::instance(), TConfigIni({dir.filePath("config.ini")}));
        TProgressForm progress(&form);
        connectLinkCommands(form, progress, fastModemJobs());
        QString shown;
        // Has to be armed before the click, which does not return until the progress window is
        // closed; shown is filled by then.
        closeWhenFinal(&shown);
        form.findChild<QToolButton *>("tbDial")->click();
        QCOMPARE(shown, QStringLiteral("Dialing...NO CARRIER"));
        QVERIFY(readAll(dir.filePath("transcript")).contains("ATD555 0100"));
        QVERIFY(!ModemConnected());
        QVERIFY(!CurrentLink().Exists());
    }

    void theClockFollowsTheCall()
    {
        QTemporaryDir dir;
        TMainForm form(TSettingsStore::instance(), TConfigIni({dir.filePath("config.ini")}));
        TProgressForm progress(&form);
        // Set before the commands are connected, so the clock must pick up a call already in
        // progress. A start 65 seconds ago reads 00:01:05, and the prefix compared below accepts
        // 65 to 69 seconds.
        SetModemConnected(QDateTime::currentDateTime().addSecs(-65));
        connectLinkCommands(form, progress, fastModemJobs());
        form.show();
        auto *panel = form.findChild<QLabel *>("pnModemStatus");
        auto *clock = form.findChild<QTimer *>("tmModemClock");
        QVERIFY(clock->isActive());
        QCOMPARE(clock->interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kSignWaitMs);
        QVERIFY2(panel->text().startsWith("Connected 00:01:0"), qPrintable(panel->text()));
        ClearModemConnected();
        // No events run between the clearing and this check: the panel goes only with a clock
        // tick, not with the state itself.
        QVERIFY(panel->isVisible());
        // QTimer's timeout is a private signal that cannot be emitted directly, so it is invoked
        // by name to get a tick without waiting out the 1000 ms interval.
        QVERIFY(QMetaObject::invokeMethod(clock, "timeout"));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), kSignWaitMs);
    }

    void cancelDuringALinkReadEndsTheJobAtOnce()
    {
        TPtyPair silentSign;
        QVERIFY(silentSign.isValid());
        TLinkTarget target;
        target.Port = silentSign.slavePath();
        TLinkTimings slow = modemTimings();
        // With a read timeout this long, a read that ends early can only have been ended by the
        // cancel.
        slow.DefaultTimeout = kLongWait;

        class TReadJob : public TLinkJob {
        public:
            TReadJob(TLinkTarget target, TLinkTimings timings)
                : TLinkJob(3), m_target(std::move(target)), m_timings(timings)
            {
            }
            // Atomic because the timer callback polls it while execute() is running. The plain
            // fields below are read only after runJob() has returned.
            std::atomic<bool> reading = false;
            QString failure;
            QElapsedTimer sinceRead;
            // Stays -1 unless the read throws. That would also pass the upper limit, which is why
            // failure is compared first.
            qint64 readLasted = -1;

        protected:
            void execute() override
            {
                TCurrentLink::TLease lease = acquireLink();
                TCommunication &link = lease.Set(CreateLink(m_target, m_timings));
                openLink(link, false);
                // Started before the flag is raised, so the measured time covers the whole read.
                sinceRead.start();
                reading = true;
                try {
                    link.ReadByte(false);
                } catch (const Exception &e) {
                    readLasted = sinceRead.elapsed();
                    failure = e.message();
                    // Rethrown so that the job itself still sees the break and ends as Cancelled.
                    throw;
                }
            }

        private:
            TLinkTarget m_target;
            TLinkTimings m_timings;
        } job(target, slow);

        TProgressForm progress;
        QElapsedTimer sinceCancel;
        // Queued first because runJob() blocks until the job ends; the callback runs inside its
        // event loop.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(job.reading, kLongWait);
            // The flag goes up just before ReadByte, so this pause gives the job time to be inside
            // the read when Cancel is clicked.
            QTest::qWait(20);
            sinceCancel.start();
            progress.findChild<QPushButton *>("btnAction")->click();
        });
        QCOMPARE(progress.runJob(job), TJob::EOutcome::Cancelled);
        const qint64 late = sinceCancel.elapsed();
        qInfo("cancel during a link read: the job ended %lld ms after Cancel", late);
        QCOMPARE(job.failure, QStringLiteral("User break."));
        // The limit is 5000 ms, half the read timeout, whereas the next check allows 200 ms from
        // the click to the return of runJob().
        QVERIFY2(job.readLasted < kLongWait / 2, qPrintable(QString::number(job.readLasted)));
        QVERIFY2(late < 200, qPrintable(QString::number(late)));
        QVERIFY(!progress.isVisible());
        QVERIFY(!CurrentLink().Exists());
    }
};

// Creates the QApplication that the forms, menus and modal windows in these tests depend on.
QTEST_MAIN(TestLinkCommands)
#include "tst_linkcommands.moc"
