// The sign's line: paced as a UART at the chosen rate both ways, and the turnaround delay.

#include "pacedqueue.h"
#include "signharness.h"
#include "wire.h"

#include <QTest>

using namespace sg::sim;
using namespace std::chrono_literals;

class TestSimLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queueLetsOneBytePassPerByteTime()
    {
        TPacedQueue queue(1ms);
        QCOMPARE(queue.push("abc", 10ms), TSimTime(13ms));
        QVERIFY(queue.takeDue(10ms).isEmpty());
        QCOMPARE(queue.takeDue(11ms), QByteArray("a"));
        // Bytes queued while the line is busy start when it is free.
        QCOMPARE(queue.push("de", 11ms), TSimTime(15ms));
        QCOMPARE(queue.takeDue(14500us), QByteArray("bcd"));
        QCOMPARE(*queue.nextDue(), TSimTime(15ms));
        QCOMPARE(queue.takeDue(100ms), QByteArray("e"));
        // An idle line starts at once.
        QCOMPARE(queue.push("f", 200ms), TSimTime(201ms));
    }

    void byteTimeIsTenBits()
    {
        QCOMPARE(TVirtualSign::byteTimeFor(9600), TSimTime(1041666));
        QCOMPARE(TVirtualSign::byteTimeFor(115200), TSimTime(86805));
        QCOMPARE(TVirtualSign::byteTimeFor(0), TSimTime::zero());
    }

    void signHearsAndAnswersAtTheLineRate()
    {
        auto settings = TSignHarness::atLevel(0);
        settings.baud = 9600;
        TSignHarness h(settings);
        simwire::THeader header;
        header.level = 0;
        const QByteArray in = simwire::packet(1, header, "y"); // 18 bytes
        QCOMPARE(in.size(), 18);
        const TSimTime byte = TVirtualSign::byteTimeFor(9600);
        const TSimTime start = h.now();
        QVERIFY(h.feed(in).isEmpty());
        // The last byte has arrived after 18 byte times; each ack byte needs one more.
        QVERIFY(h.wait(byte * 19 - 1ns).isEmpty());
        QCOMPARE(h.wait(1ns).toHex(), QByteArray("fa"));
        QCOMPARE(h.wait(byte * 2).toHex(), QByteArray("fafa"));
        QCOMPARE(h.now() - start, byte * 21);
        QCOMPARE(h.sign().nextWakeup(), std::nullopt);
    }

    void turnaroundDelaysEachAnswer()
    {
        auto settings = TSignHarness::atLevel(3);
        settings.sign.turnaround = 40ms;
        TSignHarness h(settings);
        const QByteArray request =
            simwire::requestPacket('E', 1, QByteArray("R") + simwire::name12("x"), 9);
        QVERIFY(h.feed(request).isEmpty());
        QCOMPARE(*h.sign().nextWakeup(), h.now() + 40ms);
        QVERIFY(h.wait(39ms).isEmpty());
        QCOMPARE(simwire::split(3, h.wait(1ms)).packets.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
