/*
 * Checks how port names become device paths and how TSerialPort behaves on a real terminal device.
 * A pseudo-terminal pair stands in for the cable: the port opens the slave path and the test talks
 * through the other end. The tests that move data call open, then configure, then read or write.
 * Several of them use time-outs much longer than the expected wait, so that the clock tells an
 * early return from an expired one.
 */
#include "base/errors.h"
#include "platform/portname.h"
#include "platform/serialport.h"
#include "platform/settingsstore.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace sg;
using namespace sg::test;

class TestSerialPort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // COM numbers start at 1 and ttyS numbers at 0, so COM1 is ttyS0 and com12, in either case, is
    // ttyS11. A [Ports] entry goes before that rule: COM3 gives ttyUSB0 and not ttyS2. An entry
    // that is not a path gives an empty result with no return to the rule, and COM0 has no device
    // because the numbering starts at 1.
    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("mapped"); // the [Ports] entry, if any
        QTest::addColumn<QString>("device");
        QTest::newRow("device path as typed") << "/dev/pts/7"
                                              << ""
                                              << "/dev/pts/7";
        QTest::newRow("COM1") << "COM1"
                              << ""
                              << "/dev/ttyS0";
        QTest::newRow("com12") << "com12"
                               << ""
                               << "/dev/ttyS11";
        QTest::newRow("mapped") << "COM3"
                                << "/dev/ttyUSB0"
                                << "/dev/ttyUSB0";
        QTest::newRow("mapped to no path") << "COM3"
                                           << "ttyUSB0"
                                           << "";
        QTest::newRow("COM0") << "COM0"
                              << ""
                              << "";
        QTest::newRow("other name") << "LPT1"
                                    << ""
                                    << "";
        QTest::newRow("relative name") << "ttyUSB0"
                                       << ""
                                       << "";
    }
    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(QString, mapped);
        QFETCH(QString, device);
        QTemporaryDir dir;
        TSettingsStore settings(dir.filePath("settings.ini"));
        if (!mapped.isEmpty())
            settings.setValue("Ports", port.toUpper(), mapped);
        QCOMPARE(DevicePathForPort(port, settings), device);
    }

    // The second open fails while the first port holds the device and succeeds once that port is
    // closed, so the failure comes from the lock and not from the path.
    void openIsExclusive()
    {
        TPtyPair pty;
        QVERIFY(pty.isValid());
        TSerialPort first;
        QVERIFY(first.open(pty.slavePath()));
        QVERIFY(first.isPseudoTerminal());
        TSerialPort second;
        QVERIFY(!second.open(pty.slavePath()));
        first.close();
        QVERIFY(second.open(pty.slavePath()));
    }

    void missingDeviceDoesNotOpen()
    {
        TSerialPort port;
        QVERIFY(!port.open("/dev/sgcenter-no-such-port"));
        QVERIFY(!port.isOpen());
    }

    void onlyStandardRates_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("standard");
        QTest::newRow("4800") << 4800 << true;
        QTest::newRow("9600") << 9600 << true;
        QTest::newRow("115200") << 115200 << true;
        QTest::newRow("921600") << 921600 << true;
        QTest::newRow("12345") << 12345 << false;
        QTest::newRow("0") << 0 << false;
    }
    // isStandardRate and configure must agree. A rate that configure accepts has to be a standard
    // one, and a rate it refuses must be non-standard and give this message.
    void onlyStandardRates()
    {
        QFETCH(int, rate);
        QFETCH(bool, standard);
        QCOMPARE(TSerialPort::isStandardRate(rate), standard);
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        try {
            port.configure(rate);
            QVERIFY(standard);
        } catch (const ESgappException &e) {
            QVERIFY(!standard);
            QCOMPARE(e.message(), QStringLiteral("Can not change to this baudrate."));
        }
    }

    void readsWhatArrivesInPieces()
    {
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        port.configure(9600);
        pty.write("hello world");
        char buffer[16] = {};
        // Eleven bytes are sent but five are asked for. The other six must be kept for the
        // single-byte reads that follow.
        QCOMPARE(port.read(buffer, 5, 1000), std::size_t(5));
        QCOMPARE(QByteArray(buffer, 5), QByteArray("hello"));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(port.read(buffer + i, 1, 1000), std::size_t(1));
        QCOMPARE(QByteArray(buffer, 6), QByteArray(" world"));
        // Nothing more: the read gives up at its time-out with what it has.
        pty.write("ab");
        // Here a short read returns its count of 2 without throwing. The error for missing bytes
        // is raised further up, in the link.
        QCOMPARE(port.read(buffer, 8, 20), std::size_t(2));
    }

    void writesReachTheLine()
    {
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        port.configure(115200);
        const QByteArray data(3000, 'x');
        QCOMPARE(port.write(data.constData(), std::size_t(data.size()), 1000),
                 std::size_t(data.size()));
        port.flush();
        QByteArray got;
        while (got.size() < data.size()) {
            const QByteArray chunk = pty.readAvailable(1000);
            // An empty chunk means nothing came for a second. Failing here keeps the loop from
            // running on for ever when bytes are lost.
            QVERIFY(!chunk.isEmpty());
            got += chunk;
        }
        QCOMPARE(got, data);
    }

    void pseudoTerminalFlushWaitsForTheLine()
    {
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        port.configure(115200);
        // 1152 bytes take 100 ms on a 115200 bit/s line at ten bits a byte.
        const QByteArray data(1152, 'p');
        QElapsedTimer timer;
        // Started before the write, because the 100 ms are the line time of the whole transfer,
        // whichever of write and flush spends them.
        timer.start();
        port.write(data.constData(), std::size_t(data.size()), 1000);
        port.flush();
        // elapsed() gives whole milliseconds, so the limit is one below the calculated 100.
        QVERIFY2(timer.elapsed() >= 99, qPrintable(QString::number(timer.elapsed())));
    }

    void purgeDropsStaleInput()
    {
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        port.configure(9600);
        pty.write("stale");
        char buffer[8] = {};
        // Takes the s and leaves "tale" unread, so the purge has to drop input that is left over
        // after a read has already begun.
        QCOMPARE(port.read(buffer, 1, 1000), std::size_t(1));
        QTest::qWait(20);
        // The second argument is the one that drops input here. If any of the old bytes stayed,
        // the next read would begin with them and not with "new".
        port.purge(false, true);
        pty.write("new");
        QCOMPARE(port.read(buffer, 3, 1000), std::size_t(3));
        QCOMPARE(QByteArray(buffer, 3), QByteArray("new"));
    }

    // The talker writes every 2 ms, so the line does not fall silent. A drain that waited for
    // silence alone would hang here; this one must return by itself.
    void drainEndsOnALineThatKeepsTalking()
    {
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        port.configure(9600);
        std::atomic<bool> talking{true};
        std::thread talker([&] {
            while (talking) {
                pty.write("noise");
                pty.readAvailable(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        port.drain(20, 100);
        // talking is cleared after drain has returned, so getting this far is what shows that
        // drain did not need the line to stop.
        const bool stillTalking = talking;
        // Must come before the join, since the talker's loop ends on this flag alone.
        talking = false;
        talker.join();
        QVERIFY(stillTalking);
    }

    // The read may wait 30 s and the interrupt comes after about 50 ms, so an elapsed time under
    // 10 s shows that the wait was cut short.
    void interruptEndsAWaitAtOnce()
    {
        TPtyPair pty;
        TSerialPort port;
        QVERIFY(port.open(pty.slavePath()));
        port.configure(9600);
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            port.interrupt();
        });
        QElapsedTimer timer;
        timer.start();
        char byte = 0;
        QVERIFY_THROWS_EXCEPTION(EUserBreak, port.read(&byte, 1, 30000));
        stopper.join();
        QVERIFY(timer.elapsed() < 10000);
        // The interrupt stays in force after the read it ended: pause throws too, with no second
        // call to interrupt. resetInterrupt lifts it, and the port reads normally again without
        // being reopened.
        QVERIFY_THROWS_EXCEPTION(EUserBreak, port.pause(30000));
        port.resetInterrupt();
        pty.write("z");
        QCOMPARE(port.read(&byte, 1, 1000), std::size_t(1));
        QCOMPARE(byte, 'z');
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
