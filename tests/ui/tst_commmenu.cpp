// The Comm menu's send items against the virtual sign: the active document is asked first
// and sent, the other documents learn that the sign's content is replaced, Quick Send is
// reached by its shortcut although hidden, and Adjust Time sets the stored clock.
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/errorlist.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/jobsetup.h"
#include "signops/ui/commmenu.h"
#include "support/fakedocument.h"
#include "support/fixedsenddocument.h"
#include "support/simsign.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sg;
using namespace sg::test;
using Cmd = TMainForm::ECommand;

namespace {

// Notes the order in which the menu calls it. The send document is borrowed and must outlive its
// use here; null stands for a document that cannot be sent.
class TSendableDocument : public TFakeDocument {
public:
    explicit TSendableDocument(TSendDocument *send)
        : TFakeDocument(EKind::Text, QString()), m_send(send)
    {
    }
    // Returned by beforeSend(), where true stops the send.
    bool refuse = false;

    TSendDocument *sendDocument() override { return m_send; }
    bool beforeSend() override
    {
        calls << QStringLiteral("beforeSend");
        return refuse;
    }
    void contentReplaced() override
    {
        calls << QStringLiteral("contentReplaced");
        TFakeDocument::contentReplaced();
    }

private:
    TSendDocument *m_send;
};

// Members are destroyed in reverse order, so the progress window goes before the main window it
// was built on, and the main window before its store. Keep this order when adding members.
struct TFixture {
    TSimSign sign;
    QTemporaryDir dir;
    std::optional<TSettingsStore> store;
    std::optional<TMainForm> main;
    std::optional<TProgressForm> progress;
    TJobSetup setup;

    // The menu is connected with the setup as it stands then.
    bool start(const QStringList &extra = {}, TLinkTimings timings = TSimSign::FastTimings())
    {
        // On failure the optionals stay empty, so a test has to check the result before it uses
        // main or progress.
        if (!sign.start(3, extra))
            return false;
        store.emplace(dir.filePath("settings.ini"));
        main.emplace(*store, TConfigIni({dir.filePath("config.ini")}));
        progress.emplace(&*main);
        const TCommSettings settings = sign.Settings();
        // Hands out a copy of the settings taken at this point; later changes to the sign's
        // settings do not reach the jobs.
        setup.Settings = [settings] { return settings; };
        setup.CreateLink = sign.LinkFactory(timings);
        ConnectCommMenu(*main, *progress, setup);
        main->show();
        return QTest::qWaitForWindowExposed(&*main);
    }
};

} // namespace

class TestCommMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendAsksTheActiveDocumentAndTellsTheOthers()
    {
        TFixture f;
        QVERIFY2(f.start(), qPrintable(f.sign.errorText()));
        TFixedSendDocument files(ThreePageFiles());
        auto *other = new TSendableDocument(nullptr);
        auto *active = new TSendableDocument(&files);
        // The document added last becomes the active one, so the order of these two calls decides
        // who is asked.
        f.main->addDocument(other);
        f.main->addDocument(active);
        QCOMPARE(f.main->activeDocument(), active);

        // After a refusal nothing else may happen: the other document is not told and no files are
        // requested.
        active->refuse = true;
        f.main->commandAction(Cmd::Send)->trigger();
        QCOMPARE(active->calls, QStringList{"beforeSend"});
        QVERIFY(other->calls.isEmpty());
        QCOMPARE(files.filesAsked.load(), 0);

        active->refuse = false;
        f.main->commandAction(Cmd::Send)->trigger();
        // The other document is told of the replaced content but is not asked beforeSend().
        QCOMPARE(other->calls, QStringList{"contentReplaced"});
        // No wait is needed here, because trigger() returns only when the job is over and the
        // progress window is hidden. The restart is logged by the sign in its own time and has to
        // be waited for.
        QCOMPARE(files.marked.load(), 1);
        QVERIFY(!f.progress->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("sign restarted (closing 'z')").size(),
                                  1, kSignWaitMs);
        for (const auto &file : ThreePageFiles())
            QCOMPARE(f.sign.StoredFile(file.Name), file.Data);
        // A full send clears the sign exactly once; Quick Send, tested next, must not clear it at
        // all.
        QVERIFY(f.sign.Transcript().filter("command \"clear ").size() == 1);
    }

    void quickSendByItsShortcut()
    {
        TFixture f;
        QVERIFY2(f.start(), qPrintable(f.sign.errorText()));
        TFixedSendDocument files(ThreePageFiles());
        auto *active = new TSendableDocument(&files);
        f.main->addDocument(active);
        // Qt normally ignores the shortcut of an invisible action, so the main window has to make
        // this one work in spite of being hidden.
        QVERIFY(!f.main->commandAction(Cmd::QuickSend)->isVisible());
        f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*f.main));
        // Sent to the window, so that it goes through the shortcut map as a typed key does.
        QTest::keyClick(f.main->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(files.marked.load(), 1);
        // The three pages plus the autorun.rdf that lists what to play are stored, although
        // nothing was cleared first.
        QCOMPARE(f.sign.StoredNames(),
                 (QStringList{"0000.emb", "0001.emb", "0002.emb", "autorun.rdf"}));
        QVERIFY(f.sign.Transcript().filter("command \"clear ").isEmpty());
    }

    void adjustTimeSetsTheStoredClock()
    {
        TFixture f;
        QVERIFY2(f.start(), qPrintable(f.sign.errorText()));
        // Has to follow start(), which creates the store. With UseSystemTime off, the clock is set
        // from the stored Time and not from the computer's.
        TSettingsStore::instance().setValue("Config", "UseSystemTime", false);
        TSettingsStore::instance().setValue("Config", "Time",
                                            QDateTime(QDate(2024, 1, 7), QTime(9, 5, 3)));
        f.main->commandAction(Cmd::AdjustTime)->trigger();
        // The stored 7 January 2024, 09:05:03 is sent as 20240107090503 with one more digit, 0,
        // after it.
        QTRY_COMPARE_WITH_TIMEOUT(
            f.sign.Transcript().filter("command \"settime 202401070905030\"").size(), 1,
            kSignWaitMs);
        // This job closes with 'y', where sending files closes with 'z' and restarts the sign.
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("closing 'y'").size(), 1, kSignWaitMs);
    }

    // A group whose second sign is absent: the window stays up with the failed addresses and
    // "Detail...", which lists the one failure.
    void failedSignOfAGroupStaysUp()
    {
        TFixture f;
        TLinkTimings timings = TSimSign::FastTimings();
        // Limits the attempts, so that the absent sign does not hold up the test for long.
        timings.Tries = 2;
        // Must be set before start(), which passes the setup to the menu. The three signs share
        // one device and differ only in their address.
        f.setup.TargetSigns = [&f](const TCommSettings &) {
            TCommSignList signs;
            for (const char *address : {"1", "2", "3"})
                signs.append(TCommSign{address,
                                       "Sign",
                                       "Hall",
                                       "Lobby",
                                       "RS485",
                                       f.sign.device(),
                                       QString::number(TSimSign::kFastLine),
                                       {}});
            return signs;
        };
        // Only 1 and 3 answer on the line, so every attempt to reach 2 runs into the timeout.
        QVERIFY2(f.start({"--sign", "1", "--sign", "3"}, timings), qPrintable(f.sign.errorText()));
        TFixedSendDocument files(ThreePageFiles());
        f.main->addDocument(new TSendableDocument(&files));

        QString info;
        bool detailVisible = false;
        QTimer closer;
        // The trigger below does not return while the progress window stays up, so this poll runs
        // inside it. It waits for the button to read "Close", which marks the end of the job, and
        // reads the labels before the click hides the window.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *button = f.progress->findChild<QPushButton *>("btnAction");
            if (!f.progress->isVisible() || button->text() != "Close")
                return;
            info = f.progress->findChild<QLabel *>("lblInfo")->text();
            detailVisible = f.progress->findChild<QPushButton *>("btnDetail")->isVisible();
            button->click();
        });
        closer.start(10);
        f.main->commandAction(Cmd::Send)->trigger();
        closer.stop();
        QCOMPARE(info, "Fail with signs: 2,");
        QVERIFY(detailVisible);
        QCOMPARE(ErrorList().lines(), QStringList{"Sign#2:Communication timeout."});
        // One failed sign is enough to keep the document from being marked as sent, even though
        // sign 3, which comes after the failure, received all four files.
        QCOMPARE(files.marked.load(), 0);
        QCOMPARE(f.sign.StoredNames("3").size(), 4);
    }

    // Without a document that can be sent, Send and Quick Send do nothing.
    void sendWithoutDocumentDoesNothing()
    {
        // The active document has a null send document, so both commands must end before a single
        // packet reaches the sign.
        TFixture f;
        QVERIFY2(f.start(), qPrintable(f.sign.errorText()));
        f.main->addDocument(new TSendableDocument(nullptr));
        f.main->commandAction(Cmd::Send)->trigger();
        f.main->commandAction(Cmd::QuickSend)->trigger();
        QCOMPARE(f.sign.Transcript().filter("rx packet").size(), 0);
    }
};

QTEST_MAIN(TestCommMenu)
#include "tst_commmenu.moc"
