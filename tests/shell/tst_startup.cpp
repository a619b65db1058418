/*
 * Runs the built programs as separate processes and watches them from outside, through exit codes,
 * a desktop file and the instance socket. For the socket tests this process plays the program that
 * is already running: it listens under its own handle, and in the second-start test holds the lock
 * too. While a child may be talking to that server, the test has to keep its event loop turning
 * instead of blocking.
 */
#include "shell/filetypes.h"
#include "shell/instancefolder.h"
#include "shell/instancelock.h"
#include "shell/instanceserver.h"
#include "shell/shellchannel.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace sg;

namespace {

// Found through the user's data folder, which depends on the environment; the child is given a
// copy of this one, so both sides look in the same place.
QString desktopFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           "/applications/orvane-sgcenter.desktop";
}

} // namespace

// The programs as started from outside: sgcenter's switches and second start, korhelp's
// conversation with the program that started it.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registerSwitchWorksWithoutAWindow_data()
    {
        QTest::addColumn<QString>("registerSwitch");
        QTest::addColumn<QString>("unregisterSwitch");
        QTest::newRow("slash, capitals") << "/REGISTER"
                                         << "/UNREG";
        QTest::newRow("minus, lower case") << "-register"
                                           << "-unreg";
    }
    void registerSwitchWorksWithoutAWindow()
    {
        QFETCH(QString, registerSwitch);
        QFETCH(QString, unregisterSwitch);
        QProcess p;
        // A program that made a window would fail to start on this platform.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        p.setProcessEnvironment(env);
        // The file name behind the switch must not keep the program from registering and leaving.
        p.start(SGCENTER, {registerSwitch, "/tmp/some.sgt"});
        QVERIFY(p.waitForFinished(30000));
        // An exit code means something only after a normal exit, so this is checked first.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QFile desktop(desktopFile());
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        // The path is quoted so that blanks in it survive; %f is the desktop entry field for a
        // single file.
        QVERIFY(desktop.readAll().contains(QByteArray("Exec=\"") + SGCENTER + "\" %f"));

        // The same QProcess is used again and keeps its environment, so unregistering has to work
        // without a window too.
        p.start(SGCENTER, {unregisterSwitch});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(desktopFile()));
    }

    void secondStartRaisesTheFirstAndOpensNothing()
    {
        const QString folder = instanceFolder();
        TInstanceLock lock(folder);
        QVERIFY(lock.tryAcquire());
        TInstanceServer first;
        QVERIFY(first.listen(instanceSocketPath(folder, ownHandle())));
        QSignalSpy activated(&first, &TInstanceServer::activateRequested);
        QSignalSpy opened(&first, &TInstanceServer::openRequested);

        QTemporaryDir dir;
        QFile file(dir.filePath("message.sgt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcess second;
        second.start(SGCENTER, {file.fileName()});
        // waitForFinished would block this thread, and the second start would get no answer from
        // the server that lives here.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(activated.size(), 1);
        // The file was named on the command line, but the second start only raises the first and
        // does not pass the name on.
        QCOMPARE(opened.size(), 0);
    }

    void helpProgramAttachesFollowsAndCloses()
    {
        TInstanceServer program;
        QVERIFY(program.listen(instanceSocketPath(instanceFolder(), ownHandle())));
        QProcess help;
        // The handle in the attach argument tells the help program whose socket to connect to.
        help.start(KORHELP, {QStringLiteral("attach=%1").arg(ownHandle()), "help=1"});
        QTRY_VERIFY_WITH_TIMEOUT(program.HelpWindow() != -1, 30000);
        // What the help program reports as its window is its process id.
        QCOMPARE(program.HelpWindow(), help.processId());
        QVERIFY(program.sendToHelp("help=77"));
        // Closing is a request sent to the other process, so its end is awaited with the event
        // loop running; it must leave by itself with code 0.
        program.closeHelp();
        QTRY_VERIFY_WITH_TIMEOUT(help.state() == QProcess::NotRunning, 30000);
        QCOMPARE(help.exitStatus(), QProcess::NormalExit);
        QCOMPARE(help.exitCode(), 0);
        QCOMPARE(program.HelpWindow(), -1);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
