/*
 * Pins down the bytes a link puts on the wire and what it accepts from it, at protocol levels 0, 1
 * and 3. TFakeLink stands in for the port: a test queues packets built by signPacket and
 * encodePacket, calls the read or write methods, then compares the payload returned and the bytes
 * in written(). Levels 0 and 1 answer with bare control bytes, level 3 with control packets that
 * carry an id, so several tests branch on the level. A slot ending in _data supplies the rows that
 * its namesake fetches by column name.
 */
#include "base/errors.h"
#include "fakelink.h"
#include "link/linkstats.h"
#include "wirepackets.h"

#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

// Sets protocol equal to level so that the check for an older sign passes. Address, group and
// flags keep the defaults of TWirePacket; a test that depends on them sets them on the result
// before encoding.
TWirePacket signPacket(int level, QByteArray payload, uint8_t seq = 0, uint32_t id = 0x1000)
{
    TWirePacket p;
    p.level = level;
    p.protocol = uint8_t(level);
    p.seq = seq;
    p.id = id;
    p.payload = std::move(payload);
    return p;
}

// A sign that acknowledges every data packet of an old level, as levels 0 and 1 do.
void ackEveryPacket(TFakeLink &link, const QByteArray &chunk)
{
    for (const TWirePacket &p : packetsIn(chunk, link.Protocol()))
        if (!p.isControl())
            link.queue(controlBytes(0xFA));
}

} // namespace

class TestFraming : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // For "AB" the length is 8 header bytes plus 2, sent low byte first as 0A00. The sum leaves
    // out sync and length: 42+01+41+42 = C6 hex, complemented FF39, sent as 39FF.
    void oldLevelDataPackets_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("group");
        QTest::addColumn<QByteArrayList>("payloads");
        QTest::addColumn<QByteArray>("expected");
        // sync, length, 8-byte header (tag, address, sequence, flags, group, level, 0, 0),
        // payload, complemented 16-bit sum.
        QTest::newRow("level 0") << 0 << 1 << 0 << QByteArrayList{"AB"}
                                 << QByteArray::fromHex("245641563E0A004201000000000000414239FF");
        // The three FF bytes are the reset that Open(true) sends at level 1; the level 0 rows
        // expect none. The level byte 01 raises the sum by one, hence 38FF in place of 39FF.
        QTest::newRow("level 1 resets first")
            << 1 << 1 << 0 << QByteArrayList{"AB"}
            << QByteArray::fromHex("FFFFFF245641563E0A004201000000010000414238FF");
        // The second packet has sequence 1 and flag 20 hex, which marks it as following on from
        // the first.
        QTest::newRow("second packet is continued")
            << 0 << 7 << 2 << QByteArrayList{"Y", "Z"}
            << QByteArray::fromHex("245641563E09004207000002000000595BFF"
                                   "245641563E090042070120020000005A39FF");
    }
    void oldLevelDataPackets()
    {
        QFETCH(int, level);
        QFETCH(int, address);
        QFETCH(int, group);
        QFETCH(QByteArrayList, payloads);
        QFETCH(QByteArray, expected);
        TFakeLink link(level);
        link.SetAddress(address);
        link.SetGroup(group);
        link.sign = ackEveryPacket;
        link.Open(true);
        // Flushing after each Write makes every payload a packet of its own.
        for (const QByteArray &payload : payloads) {
            link.Write(payload);
            link.FlushPacket();
        }
        QCOMPARE(link.written().toHex().toUpper(), expected.toHex().toUpper());
    }

    // The length 19 hex is 25: a 24-byte level 3 header plus one code byte, FF for the reset and
    // FA for the acknowledgement. Flag 10 hex marks a control packet.
    void levelThreeControlPackets()
    {
        TFakeLink link(3);
        link.Open(true);
        // The reset at Open answers no packet: sequence and id are zero.
        QCOMPARE(
            link.written().toHex().toUpper(),
            QByteArray("245641563E19004201001000030000000000000000A1CC0000000000000000FF2C95"));

        link.clearWritten();
        link.queue(encodePacket(signPacket(3, "hi", 5, 0x11223344)));
        QCOMPARE(link.ReadByte(false), uint8_t('h'));
        // The acknowledgement carries the sequence byte and id of the packet it answers.
        QCOMPARE(
            link.written().toHex().toUpper(),
            QByteArray("245641563E190042010510000300004433221100008EFE0000000000000000FA81C2"));
    }

    void levelThreeRequestPacket()
    {
        TFakeLink link(3);
        link.SetGroup(4);
        link.Open(false);
        link.SetNoAck();
        link.Write("AB");
        link.FlushPacket();
        const QList<TWirePacket> sent = packetsIn(link.written(), 3);
        QCOMPARE(sent.size(), 1);
        // The id is not known in advance, so the test checks its upper bound, 2^31 - 2, and copies
        // it into the expected packet.
        QVERIFY(sent[0].id <= 2147483646u);
        TWirePacket expected = signPacket(3, "AB", 0, sent[0].id);
        expected.flags = 0x40;
        expected.group = 4;
        QCOMPARE(link.written().toHex(), encodePacket(expected).toHex());
    }

    // syncsMatched is the expected growth of ReceivedPacketCount, which rises once a sync is
    // found, even if the packet is then refused. A damaged header followed by a good packet
    // therefore gives 2 syncs and 1 error.
    void huntRestarts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("syncsMatched");
        QTest::addColumn<int>("errors");
        const QByteArray damagedHeader = encodePacket(signPacket(3, "XX", 0, 7), true);
        QTest::newRow("clean") << 3 << QByteArray() << 1 << 0;
        // With "$" in front the link sees "$$VAV>", so the second dollar has to start a new match;
        // dropping it would lose the good packet. The next rows break off later in the pattern.
        QTest::newRow("doubled dollar") << 3 << QByteArray("$") << 1 << 0;
        QTest::newRow("dollar W") << 3 << QByteArray("$W") << 1 << 0;
        QTest::newRow("broken sync") << 3 << QByteArray("$VA") << 1 << 0;
        QTest::newRow("noise") << 0 << QByteArray::fromHex("00FFFA2456245641") << 1 << 0;
        QTest::newRow("bad header crc") << 3 << damagedHeader << 2 << 1;
        // 0110 is 1001 hex, or 4097, one more than the size largestPacketIsTaken expects to pass.
        // The hunt has to resume after the bad length and skip "junk".
        QTest::newRow("length 4097")
            << 3 << QByteArray::fromHex("245641563E0110") + "junk" << 2 << 1;
        // 1700 is 23, one short of the 24-byte level 3 header; the old-level row uses 7 against a
        // header of 8.
        QTest::newRow("length below header")
            << 3 << QByteArray::fromHex("245641563E1700") << 2 << 1;
        QTest::newRow("length below old header")
            << 0 << QByteArray::fromHex("245641563E0700") << 2 << 1;
    }
    void huntRestarts()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, before);
        QFETCH(int, syncsMatched);
        QFETCH(int, errors);
        TFakeLink link(level);
        link.Open(false);
        link.queue(before + encodePacket(signPacket(level, "OK", 0, 9)));
        // The counters keep the totals of earlier rows, so the test compares differences.
        const int received = LinkStatistics().ReceivedPacketCount;
        const int failed = LinkStatistics().ReceiveErrorCount;
        QCOMPARE(link.Read(2), QByteArray("OK"));
        QCOMPARE(LinkStatistics().ReceivedPacketCount - received, syncsMatched);
        QCOMPARE(LinkStatistics().ReceiveErrorCount - failed, errors);
    }

    void largestPacketIsTaken()
    {
        TFakeLink link(3);
        link.Open(false);
        // 4072 payload bytes plus the 24-byte header give a length of exactly 4096.
        const QByteArray payload(4096 - 24, 'p');
        link.queue(encodePacket(signPacket(3, payload)));
        QCOMPARE(link.Read(int(payload.size())), payload);
    }

    void endlessNoiseEndsTheRead()
    {
        TFakeLink link(3);
        link.Open(false);
        link.queue(QByteArray(70000, '$'));
        try {
            link.ReadByte(false);
            QFAIL("a line of noise was read as a packet");
        } catch (const ESgappException &e) {
            QCOMPARE(e.code(), int(ESgappException::Timeout));
        }
        // Input is left and no wait ran out, so the Timeout code comes from a bound on how much
        // noise one read will skip, not from silence on the line.
        QVERIFY(link.pendingInput() > 0);
        QVERIFY(link.timeouts().isEmpty());
    }

    void badChecksumIsRejected_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 3") << 3;
    }
    void badChecksumIsRejected()
    {
        QFETCH(int, level);
        TFakeLink link(level);
        link.Open(false);
        // Both packets share sequence 0 and id 5. A rejected packet must not be remembered as
        // received, or the good copy would be dropped as a repeat.
        link.queue(encodePacket(signPacket(level, "XX", 0, 5), false, true) +
                   encodePacket(signPacket(level, "OK", 0, 5)));
        QCOMPARE(link.Read(2), QByteArray("OK"));
        if (level < 2) {
            QCOMPARE(link.written(), controlBytes(0xFE) + controlBytes(0xFA));
            return;
        }
        const QList<TWirePacket> answers = packetsIn(link.written(), level);
        QCOMPARE(answers.size(), 2);
        QVERIFY(answers[0].isControl() && answers[1].isControl());
        QCOMPARE(answers[0].payload, QByteArray("\xFE"));
        QCOMPARE(answers[1].payload, QByteArray("\xFA"));
        QCOMPARE(answers[1].id, 5u);
    }

    void addressAndGroupFilter_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("packetAddress");
        QTest::addColumn<int>("packetGroup");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own address") << 1 << 0 << 1 << 0 << true;
        QTest::newRow("other address") << 1 << 0 << 2 << 0 << false;
        QTest::newRow("address 0 takes any") << 0 << 0 << 9 << 0 << true;
        QTest::newRow("own group") << 1 << 3 << 1 << 3 << true;
        QTest::newRow("other group") << 1 << 3 << 1 << 4 << false;
        QTest::newRow("group 0 takes any") << 1 << 0 << 1 << 7 << true;
    }
    void addressAndGroupFilter()
    {
        QFETCH(int, address);
        QFETCH(int, group);
        QFETCH(int, packetAddress);
        QFETCH(int, packetGroup);
        QFETCH(bool, accepted);
        TFakeLink link(3);
        link.SetAddress(address);
        link.SetGroup(group);
        link.Open(false);
        TWirePacket candidate = signPacket(3, "XX", 0, 1);
        candidate.address = uint8_t(packetAddress);
        candidate.group = uint8_t(packetGroup);
        // This packet matches the link's own address and group, so a read that skips the candidate
        // still ends. Its sequence and id differ from the candidate's, so it cannot pass for a
        // repeat.
        TWirePacket mine = signPacket(3, "OK", 1, 2);
        mine.address = uint8_t(address);
        mine.group = uint8_t(group);
        link.queue(encodePacket(candidate) + encodePacket(mine));
        // An accepted candidate supplies both bytes and the second packet stays unread, which
        // leaves one acknowledgement in either case.
        QCOMPARE(link.Read(2), accepted ? QByteArray("XX") : QByteArray("OK"));
        // A packet for another sign is not even acknowledged.
        QCOMPARE(packetsIn(link.written(), 3).size(), 1);
    }

    void repeatIsAcknowledgedButDeliveredOnce_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0, same sequence byte") << 0;
        QTest::newRow("level 1, same sequence byte") << 1;
        QTest::newRow("level 3, same id") << 3;
    }
    void repeatIsAcknowledgedButDeliveredOnce()
    {
        QFETCH(int, level);
        TFakeLink link(level);
        link.Open(false);
        const QByteArray first = encodePacket(signPacket(level, "AA", 0, 100));
        link.queue(first + first + encodePacket(signPacket(level, "BB", 1, 101)));
        // If the repeat were delivered, this would return AAAA. The repeat still needs its
        // acknowledgement, because a sign that missed the first one would otherwise go on sending.
        QCOMPARE(link.Read(4), QByteArray("AABB"));
        if (level < 2) {
            QCOMPARE(link.written(), controlBytes(0xFA).repeated(3));
        } else {
            const QList<TWirePacket> acks = packetsIn(link.written(), level);
            QCOMPARE(acks.size(), 3);
            QCOMPARE(acks[1].id, 100u);
        }
    }

    void oldLevelsIgnorePacketsOutOfSequence()
    {
        TFakeLink link(0);
        link.Open(false);
        // The first packet after Open sets the sequence, here 10, so 12 comes too early and 11 is
        // next. The skipped packet gets no answer, hence two codes for three packets.
        link.queue(encodePacket(signPacket(0, "AA", 10)) + encodePacket(signPacket(0, "XX", 12)) +
                   encodePacket(signPacket(0, "BB", 11)));
        QCOMPARE(link.Read(4), QByteArray("AABB"));
        QCOMPARE(link.written(), controlBytes(0xFA).repeated(2));
    }

    void olderSignIsRefused_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("peer");
        QTest::newRow("level 3, sign at 2") << 3 << 2;
        QTest::newRow("level 1, sign at 0") << 1 << 0;
    }
    void olderSignIsRefused()
    {
        QFETCH(int, level);
        QFETCH(int, peer);
        TFakeLink link(level);
        link.Open(false);
        TWirePacket p = signPacket(level, "OK");
        // The sign's protocol is one below the link's; level itself stays as signPacket set it.
        p.protocol = uint8_t(peer);
        link.queue(encodePacket(p));
        try {
            link.ReadByte(false);
            QFAIL("an older sign was accepted");
        } catch (const ESgappException &e) {
            QCOMPARE(e.code(), int(ESgappException::ProtocolUnmatched));
        }
    }

    void closedLinkRefusesReadAndWrite()
    {
        TFakeLink link(3);
        QVERIFY_THROWS_EXCEPTION(ESgappException, link.Write("A"));
        QVERIFY_THROWS_EXCEPTION(ESgappException, link.Read(1));
        link.Open(false);
        link.Close();
        QVERIFY(!link.IsOpen());
        QVERIFY_THROWS_EXCEPTION(ESgappException, link.Write("A"));
    }
};

QTEST_GUILESS_MAIN(TestFraming)
#include "tst_framing.moc"
