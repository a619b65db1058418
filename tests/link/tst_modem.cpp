/*
 * Checks dialling and hanging up through a modem without hardware. TFakeModem hooks into
 * TFakeLink: what the dialogue writes reaches the link's sign function, which records the command
 * and queues the echo and reply lines for the next read. The tests then compare the recorded
 * commands, the status texts, the waits that ran out, and whether the link and the connection flag
 * ended as expected. That flag outlives a single test, so init clears it before each one.
 */
#include "base/errors.h"
#include "fakelink.h"
#include "link/dialtask.h"
#include "link/modem.h"
#include "link/modemstate.h"
#include "link/serialcomms.h"
#include "support/failure.h"

#include <QDateTime>
#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

// A Hayes modem with echo on: it echoes each command line and answers with the lines that
// answer(command, n) gives for the nth time it sees that command.
struct TFakeModem {
    // Command lines in order of arrival, without their carriage return; commandTimes holds the
    // link's clock at the same index.
    QList<QByteArray> commands;
    QList<qint64> commandTimes;
    std::function<QByteArrayList(const QByteArray &, int)> answer;

    // The hook keeps a pointer to this modem, so the modem must neither move nor go away while the
    // link can still write.
    void attach(TFakeLink &link)
    {
        // A std::function may be copied, so the partial line sits in shared storage that the
        // copies have in common.
        auto pending = std::make_shared<QByteArray>();
        link.sign = [this, pending](TFakeLink &l, const QByteArray &chunk) {
            // The escape sequence has no carriage return and would otherwise stay in pending and
            // spoil the next command. It gets no echo either.
            if (chunk == "+++") {
                received(l, chunk, false);
                return;
            }
            *pending += chunk;
            qsizetype end;
            // One chunk can hold part of a command or several, so the loop takes out complete
            // lines and leaves the rest for the next chunk.
            while ((end = pending->indexOf('\r')) >= 0) {
                const QByteArray command = pending->left(end);
                pending->remove(0, end + 1);
                received(l, command, true);
            }
        };
    }

    void received(TFakeLink &link, const QByteArray &command, bool echo)
    {
        commands.append(command);
        commandTimes.append(link.nowMs());
        // The command is already in the list, so its first appearance gives 1.
        const int seen = int(commands.count(command));
        if (echo)
            link.queue(command + "\r\n");
        for (const QByteArray &line : answer(command, seen))
            link.queue("\r\n" + line + "\r\n");
    }
};

// Answers the dial with result; "OK" to every other command line.
std::function<QByteArrayList(const QByteArray &, int)> dialAnswer(QByteArrayList result)
{
    return [result](const QByteArray &command, int) -> QByteArrayList {
        // ATD has to be tested first, because it also begins with AT and would get OK.
        if (command.startsWith("ATD"))
            return result;
        if (command == "+++" || command.startsWith("AT"))
            return {"OK"};
        return {};
    };
}

} // namespace

class TestModem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ClearModemConnected(); }

    void dialString_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << "5551234" << true;
        QTest::newRow("parentheses") << "9,W +49 (30)" << false;
        QTest::newRow("all allowed") << "T9,W*70#P+1 555" << true;
        QTest::newRow("lower case") << "t9w1" << true;
        QTest::newRow("command joined") << "555;H" << false;
        // A carriage return ends an AT command, so the text behind it would run as a second one.
        QTest::newRow("carriage return") << "555\rATZ" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces only") << "   " << false;
    }
    void dialString()
    {
        QFETCH(QString, phone);
        QFETCH(bool, accepted);
        QCOMPARE(IsDialString(phone), accepted);
    }

    // timeouts is the number of waits expected to run out. BUSY and NO CARRIER end the dial at
    // once, so it is 0 there. After ERROR the dialogue goes on reading, since CONNECT may still
    // come; silence then costs 60 waits for the Dialog driver and 1 for Job.
    void dial_data()
    {
        QTest::addColumn<int>("driver");
        QTest::addColumn<QByteArrayList>("result");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lastStatus");
        QTest::addColumn<int>("timeouts");
        const int dialog = int(TModemDriver::Dialog);
        const int job = int(TModemDriver::Job);
        QTest::newRow("connect with speed")
            << dialog << QByteArrayList{"CONNECT 9600"} << true << ""
            << "Dialing...CONNECT 9600" << 0;
        QTest::newRow("connect in lower case") << job << QByteArrayList{"connect"} << true << ""
                                               << "Dialing...connect" << 0;
        QTest::newRow("busy") << dialog << QByteArrayList{"BUSY"} << false << ""
                              << "Dialing...BUSY" << 0;
        QTest::newRow("no carrier") << job << QByteArrayList{"NO CARRIER"} << false << ""
                                    << "Dialing...NO CARRIER" << 0;
        QTest::newRow("error is no failure yet")
            << dialog << QByteArrayList{"ERROR", "OK", "CONNECT 2400"} << true << ""
            << "Dialing...CONNECT 2400" << 0;
        QTest::newRow("error then silence, dialog")
            << dialog << QByteArrayList{"ERROR"} << false << "Modem timeout"
            << "Dialing..." << 60;
        QTest::newRow("error then silence, job")
            << job << QByteArrayList{"ERROR"} << false << "Communication timeout."
            << "Dialing..." << 1;
        // With 100 ERROR lines queued no wait runs out, so the dialogue must also limit the number
        // of lines it reads.
        QTest::newRow("endless errors")
            << dialog << QByteArrayList(100, "ERROR") << false << "Modem timeout"
            << "Dialing..." << 0;
    }
    void dial()
    {
        QFETCH(int, driver);
        QFETCH(QByteArrayList, result);
        QFETCH(bool, connected);
        QFETCH(QString, error);
        QFETCH(QString, lastStatus);
        QFETCH(int, timeouts);
        TFakeLink link(3);
        link.SetTimings(shortTimings());
        TFakeModem modem;
        modem.answer = dialAnswer(result);
        modem.attach(link);
        QStringList status;
        TModemDialogue dialogue(link, "COM2", TModemDriver(driver),
                                [&](const QString &s) { status.append(s); });
        const QDateTime before = QDateTime::currentDateTime();
        bool got = false;
        QCOMPARE(failureOf([&] { got = dialogue.Dial("555 1234"); }), error);
        QCOMPARE(got, connected);
        QCOMPARE(ModemConnected(), connected);
        QCOMPARE(link.IsOpen(), connected);
        QCOMPARE(status.first(), QStringLiteral("Dialing..."));
        QCOMPARE(status.last(), lastStatus);
        // Setup has to come before the dial: E1 turns the echo on, and Q0 V1 asks for result codes
        // as words, which is the form the dialogue looks for. The number keeps its space.
        QCOMPARE(modem.commands.mid(0, 3),
                 (QList<QByteArray>{"AT E1 L2 M1 S0=0", "AT Q0 V1", "ATD555 1234"}));
        if (connected)
            QVERIFY(ModemConnectTime() >= before.addSecs(-1));
        QCOMPARE(link.timeouts().size(), timeouts);
    }

    void silentModem_data()
    {
        QTest::addColumn<int>("driver");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("attempts");
        QTest::newRow("dialog tries sixty times")
            << int(TModemDriver::Dialog) << "Modem failed" << 60;
        QTest::newRow("job tries once") << int(TModemDriver::Job) << "Communication timeout." << 1;
    }
    void silentModem()
    {
        QFETCH(int, driver);
        QFETCH(QString, error);
        QFETCH(int, attempts);
        // No sign hook is set, so what the dialogue writes is recorded and no reply comes.
        TFakeLink link(3);
        link.SetTimings(shortTimings());
        TModemDialogue dialogue(link, "COM2", TModemDriver(driver), {});
        QCOMPARE(failureOf([&] { dialogue.Dial("5551234"); }), error);
        QCOMPARE(link.written().count("AT Q0 V1\r"), attempts);
        QVERIFY(!link.IsOpen());
        QVERIFY(!ModemConnected());
    }

    void unsafeNumberNeverReachesTheModem()
    {
        TFakeLink link(3);
        TModemDialogue dialogue(link, "COM2", TModemDriver::Dialog, {});
        // The number is checked before the link is opened: nothing is written and the port stays
        // closed.
        QCOMPARE(failureOf([&] { dialogue.Dial("555\rATS0=1"); }),
                 QStringLiteral("Invalid phone number."));
        QVERIFY(link.written().isEmpty());
        QVERIFY(!link.IsOpen());
    }

    void portThatDoesNotOpen()
    {
        // This is the real serial class; the error message has to name the port.
        TSerialComms link("/dev/sgcenter-no-such-port", 9600);
        QCOMPARE(failureOf([&] { DialSign(link, "5551234", {}); }),
                 QStringLiteral("Can not open /dev/sgcenter-no-such-port."));
    }

    void hangUp_data()
    {
        QTest::addColumn<int>("driver");
        QTest::addColumn<QByteArrayList>("afterAth");
        QTest::addColumn<QString>("lastStatus");
        // The modem echoes ATH and sends nothing more, yet the status ends in OK: for the Dialog
        // driver the echo is enough. Job reads on for an OK line and leaves the status as it was
        // on NO CARRIER.
        QTest::newRow("dialog ends at the echo")
            << int(TModemDriver::Dialog) << QByteArrayList{} << "Hanging up...OK";
        QTest::newRow("job waits for OK")
            << int(TModemDriver::Job) << QByteArrayList{"OK"} << "Hanging up...OK";
        QTest::newRow("job without OK")
            << int(TModemDriver::Job) << QByteArrayList{"NO CARRIER"} << "Hanging up...";
    }
    void hangUp()
    {
        QFETCH(int, driver);
        QFETCH(QByteArrayList, afterAth);
        QFETCH(QString, lastStatus);
        // Without this the later check of ModemConnected would pass even if HangUp left the flag
        // alone.
        SetModemConnected(QDateTime::currentDateTime());
        TFakeLink link(3);
        link.SetTimings(shortTimings());
        TFakeModem modem;
        modem.answer = [afterAth](const QByteArray &command, int) -> QByteArrayList {
            if (command == "+++")
                return {"OK"};
            if (command == "ATH")
                return afterAth;
            return {};
        };
        modem.attach(link);
        link.Open(false);
        QStringList status;
        TModemDialogue(link, "COM2", TModemDriver(driver), [&](const QString &s) {
            status.append(s);
        }).HangUp();
        QCOMPARE(modem.commands, (QList<QByteArray>{"+++", "ATH"}));
        // The escape sequence is framed by the guard time on both sides.
        const int guard = shortTimings().ModemGuard;
        // The link's clock starts at 0, so the escape goes out after exactly one guard time, and
        // ATH follows after a second one at the earliest.
        QCOMPARE(modem.commandTimes[0], qint64(guard));
        QVERIFY(modem.commandTimes[1] >= 2 * guard);
        QCOMPARE(status.first(), QStringLiteral("Hanging up..."));
        QCOMPARE(status.last(), lastStatus);
        QVERIFY(!ModemConnected());
        QVERIFY(!link.IsOpen());
    }

    void hangUpOnSilentModemStillEndsTheCall()
    {
        SetModemConnected(QDateTime::currentDateTime());
        TFakeLink link(3);
        link.SetTimings(shortTimings());
        link.Open(false);
        HangUpModem(link, {});
        QVERIFY(link.written().startsWith("+++"));
        // Without an OK to the escape the modem may still be passing data through, so ATH is not
        // sent. The link is closed and the flag cleared all the same.
        QVERIFY(!link.written().contains("ATH"));
        QVERIFY(!ModemConnected());
        QVERIFY(!link.IsOpen());
    }

    void dialTaskResults()
    {
        auto link = std::make_unique<TFakeLink>(3);
        link->SetTimings(shortTimings());
        TFakeModem modem;
        modem.answer = dialAnswer({"CONNECT 9600"});
        // Attaching comes before the link is moved into the task. Moving the unique_ptr leaves the
        // link object where it is, so the hook stays valid.
        modem.attach(*link);
        QStringList status;
        TDialTask dial(TDialTask::Mode::Dial, std::move(link), "COM1", "5551234",
                       [&](const QString &s) { status.append(s); });
        QCOMPARE(dial.Run(), TDialTask::Connected);
        // TakeLink hands the open link back to the caller, who gives it to the hang-up task. The
        // same modem then answers the escape and ATH with OK.
        std::unique_ptr<TCommunication> connected = dial.TakeLink();
        QVERIFY(connected && connected->IsOpen());

        TDialTask hangUp(TDialTask::Mode::HangUp, std::move(connected), "COM1", {},
                         [&](const QString &s) { status.append(s); });
        QCOMPARE(hangUp.Run(), TDialTask::HungUp);
        QVERIFY(!ModemConnected());
        QCOMPARE(status.last(), QStringLiteral("Hanging up...OK"));
    }

    void stoppedDialTaskReportsUserBreak()
    {
        auto link = std::make_unique<TFakeLink>(3);
        link->SetTimings(shortTimings());
        QStringList status;
        TDialTask dial(TDialTask::Mode::Dial, std::move(link), "COM1", "5551234",
                       [&](const QString &s) { status.append(s); });
        // A stop before the link is opened still counts.
        dial.Stop();
        // Run still returns normally: the break shows as NoResult and a last status text, not as
        // an exception.
        QCOMPARE(dial.Run(), TDialTask::NoResult);
        QCOMPARE(status.last(), QStringLiteral("User break."));
        QVERIFY(!ModemConnected());
    }
};

QTEST_GUILESS_MAIN(TestModem)
#include "tst_modem.moc"
