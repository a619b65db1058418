// The modem in front of the sign: AT commands, dialling, the escape with its guard times,
// hanging up. Time is the test's own.

#include "signharness.h"
#include "wire.h"

#include <QTest>

using namespace simwire;
using namespace std::chrono_literals;

namespace {

// Drives the simulated modem byte by byte and checks its echo, its result codes and when it passes
// bytes on to the sign. Each test builds its own TSignHarness from modemSettings(), feeds input
// and compares what comes back; wait() moves the test clock, so guard times cost no real time.
// Data reaches the sign once a dial has succeeded, which is why tests that send requests feed ATD1
// first. After that the modem is in data mode until an escape brings it back to commands, and
// replies() counts the sign's packets in the output.
sg::sim::TVirtualSignSettings modemSettings(QByteArray result = "CONNECT 9600")
{
    auto settings = TSignHarness::atLevel(3);
    settings.modem = true;
    settings.modemSettings.dialResult = std::move(result);
    return settings;
}

// Asks to open "x" for reading. No test here creates that file, which does not matter: a refusal
// is a reply too, and replies are what the tests count.
QByteArray openRequest(uint32_t transactionId, uint32_t packetId)
{
    return requestPacket('E', transactionId, QByteArray("R") + name12("x"), packetId);
}

// Splits with level 3 framing, so it has to match the level set in modemSettings().
int replies(const QByteArray &out)
{
    return int(split(3, out).packets.size());
}

} // namespace

class TestSimModem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLines_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        // The expected output is the echo of the input followed by the result between two CR LF
        // pairs: "AT\r" and then "\r\nOK\r\n".
        QTest::newRow("AT") << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
        QTest::newRow("lower case") << QByteArray("at\r") << QByteArray("at\r\r\nOK\r\n");
        QTest::newRow("dial set-up")
            << QByteArray("AT E1 L2 M1 S0=0\r") << QByteArray("AT E1 L2 M1 S0=0\r\r\nOK\r\n");
        QTest::newRow("result codes")
            << QByteArray("AT Q0 V1\r") << QByteArray("AT Q0 V1\r\r\nOK\r\n");
        QTest::newRow("factory settings") << QByteArray("AT&F\r") << QByteArray("AT&F\r\r\nOK\r\n");
        // The command runs at the CR, so OK comes before the echo of the line feed, and that line
        // feed gives no second result.
        QTest::newRow("line feed after CR")
            << QByteArray("AT\r\n") << QByteArray("AT\r\r\nOK\r\n\n");
        // The echo returns the X and the backspace as typed, though the edited line reads ATZ.
        QTest::newRow("backspace") << QByteArray("ATX\bZ\r") << QByteArray("ATX\bZ\r\r\nOK\r\n");
        QTest::newRow("unknown command") << QByteArray("ATW\r") << QByteArray("ATW\r\r\nERROR\r\n");
        QTest::newRow("register without value")
            << QByteArray("ATS0\r") << QByteArray("ATS0\r\r\nERROR\r\n");
        QTest::newRow("echo 2") << QByteArray("ATE2\r") << QByteArray("ATE2\r\r\nERROR\r\n");
        // A line without AT is echoed but gets no result, not even ERROR.
        QTest::newRow("not a command") << QByteArray("hello\r") << QByteArray("hello\r");
        // The literal is split because a hex escape takes in as many hex digits as follow:
        // "\x01ATE1" in one piece would start with \x01A and lose the A. The lone A before the
        // noise must not spoil the search for the real AT.
        QTest::newRow("noise before AT") << QByteArray("xyzA\x01"
                                                       "ATE1\r")
                                         << QByteArray("xyzA\x01"
                                                       "ATE1\r\r\nOK\r\n");
        QTest::newRow("empty line") << QByteArray("\r") << QByteArray("\r");
        QTest::newRow("dial") << QByteArray("ATD5551234\r")
                              << QByteArray("ATD5551234\r\r\nCONNECT 9600\r\n");
        // The overlong line is still echoed in full and ends in a single ERROR.
        QTest::newRow("too long") << QByteArray("AT") + QByteArray(300, 'E') + "\r"
                                  << QByteArray("AT") + QByteArray(300, 'E') + "\r\r\nERROR\r\n";
    }
    void commandLines()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        TSignHarness h(modemSettings());
        QCOMPARE(h.feed(in), out);
    }

    void echoCanBeSwitchedOff()
    {
        TSignHarness h(modemSettings());
        // The line that switches the echo off is itself still echoed. ATZ is silent for the same
        // reason, and the AT after it shows that the reset brought the echo back.
        QCOMPARE(h.feed("ATE0\r"), QByteArray("ATE0\r\r\nOK\r\n"));
        QCOMPARE(h.feed("AT\r"), QByteArray("\r\nOK\r\n"));
        QCOMPARE(h.feed("ATZ\r"), QByteArray("\r\nOK\r\n"));
        QCOMPARE(h.feed("AT\r"), QByteArray("AT\r\r\nOK\r\n"));
    }

    void failedDialLeavesTheSignUnreached()
    {
        TSignHarness h(modemSettings("NO CARRIER"));
        QCOMPARE(h.feed("ATD1\r"), QByteArray("ATD1\r\r\nNO CARRIER\r\n"));
        QVERIFY(!h.sign().modem()->callUp());
        // With no call up the request is just command text to the modem. The output is ignored;
        // the transcript shows that no packet got through.
        h.feed(openRequest(1, 10));
        QVERIFY(h.transcript().filter(QStringLiteral("rx packet")).isEmpty());
    }

    void callCarriesDataUntilEscapeAndHangUp()
    {
        TSignHarness h(modemSettings());
        QCOMPARE(h.feed("ATD1\r"), QByteArray("ATD1\r\r\nCONNECT 9600\r\n"));
        QVERIFY(h.sign().modem()->dataMode());
        QCOMPARE(replies(h.feed(openRequest(1, 10))), 1);

        // Without the guard time before it, "+++" is data.
        QVERIFY(h.feed("+++").isEmpty());
        // Three seconds of silence after the pluses outlast the guard, so it is the missing pause
        // before them that keeps the modem in data mode.
        QVERIFY(h.wait(3s).isEmpty());
        QVERIFY(h.sign().modem()->dataMode());

        // The 3 s wait above now serves as the guard before these pluses. The guard after them is
        // 1000 ms: nothing at 999, OK one millisecond later.
        QVERIFY(h.feed("+++").isEmpty());
        QVERIFY(h.wait(999ms).isEmpty());
        QCOMPARE(h.wait(1ms), QByteArray("\r\nOK\r\n"));
        QVERIFY(!h.sign().modem()->dataMode());
        // The escape leaves data mode but keeps the call; ATH below is what ends it.
        QVERIFY(h.sign().modem()->callUp());
        const QByteArray request = openRequest(2, 11);
        QCOMPARE(h.feed(request), request); // command mode: only echoed

        QCOMPARE(h.feed("ATH\r"), QByteArray("ATH\r\r\nOK\r\n"));
        QVERIFY(!h.sign().modem()->callUp());
    }

    void dataAfterThePlusesCancelsTheEscape()
    {
        TSignHarness h(modemSettings());
        h.feed("ATD1\r");
        h.wait(2s);
        QVERIFY(h.feed("+++").isEmpty());
        h.wait(500ms);
        // The pluses were data after all; the request behind them is answered whole.
        QCOMPARE(replies(h.feed(openRequest(1, 10))), 1);
        // The escape stays cancelled: a silence longer than the guard brings no late OK.
        QVERIFY(h.wait(2s).isEmpty());
        QVERIFY(h.sign().modem()->dataMode());
    }

    void pausedPacketWithPlusesArrivesWhole()
    {
        TSignHarness h(modemSettings());
        h.feed("ATD1\r");
        // The file name puts "+++" inside the packet. The request is sent in three pieces: 1500 ms
        // before the pluses is long enough for a guard, 300 ms after them is not, so the modem has
        // to hand the pluses on in their place for the packet to be valid.
        const QByteArray request =
            requestPacket('E', 5, QByteArray("W") + char(28) + fileHeader("+++", 1), 10);
        const qsizetype plus = request.indexOf("+++");
        QVERIFY(h.feed(request.first(plus)).isEmpty());
        h.wait(1500ms);
        QVERIFY(h.feed(request.sliced(plus, 3)).isEmpty());
        h.wait(300ms);
        QCOMPARE(replies(h.feed(request.sliced(plus + 3))), 1);
    }

    void newCallStartsAFreshExchange()
    {
        TSignHarness h(modemSettings());
        h.feed("ATD1\r");
        QCOMPARE(replies(h.feed(openRequest(1, 10))), 1);
        // Both one-second waits are needed as guards. Without them the pluses and ATH would go to
        // the sign as data and the call would not end.
        h.wait(1s);
        h.feed("+++");
        h.wait(1s);
        h.feed("ATH\r");
        h.feed("ATD1\r");
        // The same packet id in the new call is not taken for a repeat of the old one.
        QCOMPARE(replies(h.feed(openRequest(2, 10))), 1);
    }
};

QTEST_GUILESS_MAIN(TestSimModem)
#include "tst_simmodem.moc"
