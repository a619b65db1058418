/*
 * Drives TSerialComms over a pseudo-terminal pair: the link opens the slave path, and the test
 * plays the device at the other end through the pty object. Where a test sets timings or a
 * protocol, it does so before Open, and traffic follows after. Failures are compared by their
 * message text, so rewording a message breaks these tests.
 */
#include "base/errors.h"
#include "fakelink.h"
#include "link/serialcomms.h"
#include "support/failure.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

using namespace sg;
using namespace sg::test;

class TestSerialLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingPort()
    {
        TSerialComms link("/dev/sgcenter-no-such-port", 9600);
        QCOMPARE(failureOf([&] { link.Open(true); }),
                 QStringLiteral("Can not open. /dev/sgcenter-no-such-port does not exists."));
        TSerialComms unnamed("PRINTER", 9600);
        QCOMPARE(failureOf([&] { unnamed.Open(true); }),
                 QStringLiteral("Can not open. PRINTER does not exists."));
    }

    // The failed link is still in scope when the second one opens the same path, so its destructor
    // cannot be what let go of the port; the failed Open has to do that itself.
    void unsupportedRateReleasesThePort()
    {
        TPtyPair pty;
        TSerialComms link(pty.slavePath(), 12345);
        QCOMPARE(failureOf([&] { link.Open(true); }),
                 QStringLiteral("Can not change to this baudrate."));
        QVERIFY(!link.IsOpen());
        TSerialComms other(pty.slavePath(), 9600);
        other.SetFixedProtocol(3);
        other.Open(false);
        QVERIFY(other.IsOpen());
        // On a link that is already open the same rate is refused with the same message, this time
        // by SetBaudRate.
        QCOMPARE(failureOf([&] { other.SetBaudRate(12345); }),
                 QStringLiteral("Can not change to this baudrate."));
    }

    void openDrainsStaleInputAndResets()
    {
        TPtyPair pty;
        TSerialComms link(pty.slavePath(), 115200);
        link.SetTimings(shortTimings());
        link.SetFixedProtocol(3);
        link.Open(false);
        pty.write("stale bytes");
        // Gives the stale bytes time to reach the slave side. Without the wait they could arrive
        // after the second Open has drained the input and be read as new.
        QTest::qWait(20);
        link.Open(true);
        // The reset control packet of level 3.
        const QByteArray sent = pty.readAvailable(1000);
        QVERIFY(sent.startsWith("$VAV>"));
        // Seven bytes of marker and length, the 24-byte header, one payload byte and the two-byte
        // checksum make 34.
        QCOMPARE(sent.size(), 7 + 24 + 1 + 2);
        pty.write("Z");
        char byte = 0;
        // Z was written last, so reading it first shows that no stale byte outlived the second
        // Open.
        link.ReadRaw(&byte, 1);
        QCOMPARE(byte, 'Z');
    }

    void shortReadTimesOut()
    {
        TPtyPair pty;
        TSerialComms link(pty.slavePath(), 115200);
        link.SetTimings(shortTimings());
        link.SetFixedProtocol(0);
        link.Open(false);
        pty.write("ab");
        char buffer[4] = {};
        // Two of the four bytes are there. A short read is an error and does not return the part
        // that came.
        QCOMPARE(failureOf([&] { link.ReadRaw(buffer, 4); }),
                 QStringLiteral("Communication timeout."));
        link.Close();
        QCOMPARE(failureOf([&] { link.ReadRaw(buffer, 1); }),
                 QStringLiteral("The com port must be opened first."));
    }

    void textLines()
    {
        TPtyPair pty;
        TSerialComms link(pty.slavePath(), 115200);
        link.SetTimings(shortTimings());
        link.SetFixedProtocol(3);
        link.Open(false);
        link.WriteLine("AT Q0 V1");
        QCOMPARE(pty.readAvailable(1000), QByteArray("AT Q0 V1\r"));
        // The leading CR LF ends an empty line, so the first ReadLine gives an empty string and
        // the second gives OK, without its line end.
        pty.write("\r\nOK\r\n");
        QCOMPARE(link.ReadLine(), QString());
        QCOMPARE(link.ReadLine(), QStringLiteral("OK"));
    }

    void abortFromAnotherThreadEndsAWait()
    {
        TPtyPair pty;
        TSerialComms link(pty.slavePath(), 9600);
        TLinkTimings patient;
        // One minute, so a wait that ends within the limit checked below was ended by Abort and
        // not by its time-out.
        patient.DefaultTimeout = 60000;
        link.SetTimings(patient);
        link.SetFixedProtocol(3);
        link.Open(false);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            link.Abort();
        });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(failureOf([&] { link.ReadByte(false); }), QStringLiteral("User break."));
        // The canceller sleeps 50 ms before it aborts, so that time is taken off: a wait of 70 ms
        // counts as 20.
        const qint64 afterAbort = timer.elapsed() - 50;
        canceller.join();
        QVERIFY2(afterAbort < 200, qPrintable(QString::number(afterAbort)));
        // Open starts afresh.
        link.Open(false);
        pty.write("k");
        char byte = 0;
        link.ReadRaw(&byte, 1);
        QCOMPARE(byte, 'k');
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
