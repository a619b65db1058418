/*
 * Checks how a link cuts, repeats and retransmits outgoing data, and when it gives up waiting for
 * a sign. Write collects bytes and sends full packets, FlushPacket sends the rest, and in
 * acknowledged mode the link then waits for an answer queued by the sign hook. The answering
 * helper scripts that hook by counting data packets, so a test can reject, ignore or accept a
 * given attempt. TFakeLink keeps a clock and records the written bytes, flushes, drains and waits
 * that ran out, which the tests compare.
 */
#include "base/errors.h"
#include "fakelink.h"
#include "wirepackets.h"

#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

// Leaves out control packets, so that counts refer to data; retransmitted copies are counted too.
QList<TWirePacket> dataPackets(const QByteArray &written, int level)
{
    QList<TWirePacket> out;
    for (const TWirePacket &p : packetsIn(written, level))
        if (!p.isControl())
            out.append(p);
    return out;
}

// Answers the nth data packet (counting from 1) with answer(n, packet): the code to send
// back, or 0 for silence.
std::function<void(TFakeLink &, const QByteArray &)>
answering(std::function<uint8_t(int, const TWirePacket &)> answer)
{
    // The count lives outside the hook so that copies of the std::function share it.
    // Retransmissions raise it as well: n is the attempt, not the number of distinct packets.
    auto count = std::make_shared<int>(0);
    return [count, answer](TFakeLink &link, const QByteArray &chunk) {
        for (const TWirePacket &p : dataPackets(chunk, link.Protocol())) {
            const uint8_t code = answer(++*count, p);
            if (code == 0)
                continue;
            // Old levels take a bare code with no id. At higher levels the answer is a control
            // packet that repeats the sequence and id of the packet it answers.
            if (link.Protocol() < 2) {
                link.queue(controlBytes(code));
                continue;
            }
            TWirePacket control;
            control.flags = 0x10;
            control.seq = p.seq;
            control.id = p.id;
            control.payload = QByteArray(1, char(code));
            link.queue(encodePacket(control));
        }
    };
}

} // namespace

class TestSending : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeSplitsAtMaxData()
    {
        TFakeLink link(3);
        link.Open(false);
        link.SetNoAck();
        link.clearWritten();
        // 2500 bytes exceed two packets of 1000: Write sends those two by itself, and the last 500
        // wait for FlushPacket.
        link.Write(QByteArray(2500, 'w'));
        QCOMPARE(dataPackets(link.written(), 3).size(), 2);
        link.FlushPacket();
        const QList<TWirePacket> sent = dataPackets(link.written(), 3);
        QCOMPARE(sent.size(), 3);
        const QList<int> sizes{int(sent[0].payload.size()), int(sent[1].payload.size()),
                               int(sent[2].payload.size())};
        QCOMPARE(sizes, (QList<int>{1000, 1000, 500}));
        QCOMPARE(sent[0].seq, 0);
        QCOMPARE(sent[2].seq, 2);
        QCOMPARE(sent[0].flags, 0x40);
        // 60 hex is the flag 40 of the first packet plus 20, which marks a packet that continues
        // the one before.
        QCOMPARE(sent[1].flags, 0x60);
        QVERIFY(sent[0].id != sent[1].id && sent[1].id != sent[2].id);
    }

    void emptyFlushSendsNothing_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 3") << 3;
    }
    void emptyFlushSendsNothing()
    {
        QFETCH(int, level);
        TFakeLink link(level);
        link.Open(false);
        link.clearWritten();
        // Open drains the line itself, so the test compares with the count taken after it.
        const int drains = link.drains();
        link.FlushPacket();
        link.Write({});
        link.FlushPacket();
        QVERIFY(link.written().isEmpty());
        QCOMPARE(link.drains(), drains);
    }

    void oldLevelsDrainBeforeEachPacket_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("drainsPerPacket");
        QTest::newRow("level 0") << 0 << 1;
        QTest::newRow("level 1") << 1 << 1;
        QTest::newRow("level 3") << 3 << 0;
    }
    void oldLevelsDrainBeforeEachPacket()
    {
        QFETCH(int, level);
        QFETCH(int, drainsPerPacket);
        TFakeLink link(level);
        link.SetAddress(0);
        link.Open(false);
        // One drain belongs to Open. Levels 0 and 1 add one per packet, 1 + 2 * 1 = 3, while level
        // 3 stays at 1. Address 0 lets the packets go out without a sign to answer them.
        QCOMPARE(link.drains(), 1);
        for (int i = 0; i < 2; ++i) {
            link.WriteByte('x');
            link.FlushPacket();
        }
        QCOMPARE(link.drains(), 1 + 2 * drainsPerPacket);
    }

    void addressZeroAwaitsNothing_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 3, acknowledged mode") << 3;
    }
    void addressZeroAwaitsNothing()
    {
        QFETCH(int, level);
        TFakeLink link(level);
        link.SetAddress(0);
        link.Open(false);
        link.clearWritten();
        link.Write("all signs");
        link.FlushPacket();
        const QList<TWirePacket> sent = dataPackets(link.written(), level);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].address, 0);
        // No sign hook is set, so a wait for an answer would have run out and be listed here.
        QVERIFY(link.timeouts().isEmpty());
    }

    void repeatCountSendsCopiesApart_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 3 request mode") << 3;
        QTest::newRow("level 0 acknowledged") << 0;
    }
    void repeatCountSendsCopiesApart()
    {
        QFETCH(int, level);
        TFakeLink link(level);
        link.sign = answering([](int, const TWirePacket &) { return uint8_t(0xFA); });
        link.Open(false);
        link.SetNoAck();
        link.SetRepeatCount(5);
        link.clearWritten();
        const qint64 start = link.nowMs();
        link.WriteByte('y');
        link.FlushPacket();
        const QList<TWirePacket> sent = dataPackets(link.written(), level);
        QCOMPARE(sent.size(), 5);
        QList<qint64> times;
        // A flush without a data packet is not a copy and is left out. Times count from start, so
        // five copies 100 ms apart give 0 to 400.
        for (const auto &flush : link.flushes())
            if (!dataPackets(flush.bytes, level).isEmpty())
                times.append(flush.atMs - start);
        QCOMPARE(times, (QList<qint64>{0, 100, 200, 300, 400}));
        // Equal sequence and id let a receiver recognise the copies as repeats and deliver the
        // data once.
        for (const TWirePacket &p : sent) {
            QCOMPARE(p.seq, sent[0].seq);
            QCOMPARE(p.id, sent[0].id);
            QCOMPARE(p.payload, QByteArray("y"));
        }
    }

    void repeatCountNeedsTheLastCopyDelivered()
    {
        TFakeLink link(0);
        // Copies 1 to 4 are acknowledged and the fifth is not, which makes the whole flush fail.
        // Five packets in total show that the last copy is not sent again.
        link.sign = answering([](int n, const TWirePacket &) { return n < 5 ? 0xFA : 0; });
        link.Open(false);
        link.SetRepeatCount(5);
        link.WriteByte('y');
        QVERIFY_THROWS_EXCEPTION(ESgappException, link.FlushPacket());
        QCOMPARE(dataPackets(link.written(), 0).size(), 5);
    }

    void retransmitsUntilAcknowledged_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 3 acknowledged mode") << 3;
    }
    void retransmitsUntilAcknowledged()
    {
        QFETCH(int, level);
        TFakeLink link(level);
        // A rejection, then silence, then the acknowledgement.
        link.sign = answering([](int n, const TWirePacket &) {
            return n == 1 ? uint8_t(0xFE) : n == 2 ? uint8_t(0) : uint8_t(0xFA);
        });
        link.Open(false);
        link.clearWritten();
        link.Write("payload");
        link.FlushPacket();
        const QList<TWirePacket> sent = dataPackets(link.written(), level);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[2].payload, sent[0].payload);
        QCOMPARE(sent[2].id, sent[0].id);
        QCOMPARE(sent[2].seq, sent[0].seq);
        // The next packet moves the sequence on.
        link.Write("next");
        link.FlushPacket();
        // Three transmissions move the sequence by one, not three; the cast lets 255 wrap to 0.
        QCOMPARE(dataPackets(link.written(), level).last().seq, uint8_t(sent[0].seq + 1));
    }

    void unansweredPacketTimesOut_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("waitPerTry");
        QTest::newRow("level 0 waits the acknowledgement time") << 0 << shortTimings().AckTimeout;
        QTest::newRow("level 3 waits the read time-out") << 3 << shortTimings().DefaultTimeout;
    }
    void unansweredPacketTimesOut()
    {
        QFETCH(int, level);
        QFETCH(int, waitPerTry);
        TFakeLink link(level);
        link.SetTimings(shortTimings());
        link.Open(false);
        link.clearWritten();
        link.Write("lost");
        try {
            link.FlushPacket();
            QFAIL("an unanswered packet counted as delivered");
        } catch (const ESgappException &e) {
            QCOMPARE(e.code(), int(ESgappException::Timeout));
        }
        QCOMPARE(dataPackets(link.written(), level).size(), 60);
        QCOMPARE(link.timeouts().size(), 60);
        QCOMPARE(link.timeouts().first(), waitPerTry);
        // Level 0 waits with a time-out of its own for the acknowledgement, so this makes sure
        // that the read time-out is back in place even after the exception.
        QCOMPARE(link.Timeout(), shortTimings().DefaultTimeout);
    }

    void packetArrivingDuringAckWaitKeepsPendingPacket()
    {
        TFakeLink link(3);
        auto attempts = std::make_shared<int>(0);
        link.sign = [attempts](TFakeLink &l, const QByteArray &chunk) {
            for (const TWirePacket &p : dataPackets(chunk, 3)) {
                // The first attempt gets a data packet in place of an acknowledgement; later ones
                // are acknowledged.
                if (++*attempts == 1) {
                    TWirePacket own;
                    own.id = 77;
                    own.payload = "zz";
                    l.queue(encodePacket(own));
                    continue;
                }
                TWirePacket ack;
                ack.flags = 0x10;
                ack.id = p.id;
                ack.payload = "\xFA";
                l.queue(encodePacket(ack));
            }
        };
        link.Open(false);
        link.clearWritten();
        link.Write("hello");
        link.FlushPacket();
        // The link acknowledges packet 77 while its own is still unanswered, then sends hello
        // again under the old id. Building that acknowledgement must not overwrite the pending
        // packet.
        const QList<TWirePacket> all = packetsIn(link.written(), 3);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].payload, QByteArray("hello"));
        QVERIFY(all[1].isControl());
        QCOMPARE(all[1].id, 77u);
        QCOMPARE(all[2].payload, QByteArray("hello"));
        QCOMPARE(all[2].id, all[0].id);
    }

    void abortEndsTheNextOperation()
    {
        TFakeLink link(3);
        link.Open(false);
        link.SetNoAck();
        link.Write("x");
        // Abort itself does not throw here; the break surfaces in the next FlushPacket and again
        // in Pause, so the state lasts until the link is reopened.
        link.Abort();
        try {
            link.FlushPacket();
            QFAIL("aborted link went on sending");
        } catch (const EUserBreak &e) {
            QCOMPARE(e.message(), QStringLiteral("User break."));
        }
        QVERIFY_THROWS_EXCEPTION(EUserBreak, link.Pause(10));
        link.Open(false);
        // Open clears Aborted but not AbortRequested, so a caller can still see that a stop was
        // asked for. The final flush passes if it does not throw.
        QVERIFY(!link.Aborted());
        QVERIFY(link.AbortRequested());
        link.SetNoAck();
        link.Write("x");
        link.FlushPacket();
    }
};

QTEST_GUILESS_MAIN(TestSending)
#include "tst_sending.moc"
