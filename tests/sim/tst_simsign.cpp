// The sign's link: framing, filters, acknowledgements, duplicates, the level-1 handshake and
// the level each sign reports. Bytes are fed in process; the answers are checked byte by byte.

#include "signharness.h"
#include "wire.h"

#include "base/crc.h"

#include <QTest>

using namespace simwire;
using namespace std::chrono_literals;

namespace {

// Below level 3 these bare codes travel outside packets, three times over. At level 3 a single fa
// or fe is the payload of a control packet with flag 0x10.
const QByteArray kAck3 = QByteArray::fromHex("fafafa");
const QByteArray kNak3 = QByteArray::fromHex("fefefe");
const QByteArray kReady3 = QByteArray::fromHex("f1f1f1");

// Levels 0 and 1 share framing 1, and level 3 uses framing 3. The defaults address the sign that
// the harness sets up, so a test names just the fields it is about.
QByteArray pcPacket(int level, uint8_t seq, uint8_t flags, QByteArrayView payload,
                    uint8_t address = 1, uint8_t group = 0, uint32_t id = 0)
{
    THeader h;
    h.address = address;
    h.seq = seq;
    h.flags = flags;
    h.group = group;
    h.level = uint8_t(level);
    h.id = id;
    return packet(level < 2 ? 1 : 3, h, payload);
}

// The last two bytes are the checksum, so this flips a bit in the last payload byte: 'y' becomes
// 'x'. The header stays whole, which matters at level 3, where a bad header gets no nak at all.
QByteArray corrupted(QByteArray bytes)
{
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
    return bytes;
}

// The command letter, the header length and the 28 bytes of the file header make 30 bytes before
// the data. Tests that cut this command into packets rely on that.
QByteArray upload(QByteArrayView name, QByteArrayView data)
{
    QByteArray out("3");
    out += char(28);
    out += fileHeader(name, uint32_t(data.size()));
    out += data;
    return out;
}

QByteArray download(QByteArrayView name)
{
    return QByteArray("2") + name12(name);
}

// Separates the packets in the sign's output from the bare codes around them, which end up in raw.
TStream split1(QByteArrayView bytes)
{
    return split(1, bytes);
}

void storeFile(TSignHarness &h, QByteArray name, QByteArray data)
{
    sg::sim::TStoredFile file;
    file.name = std::move(name);
    file.data = std::move(data);
    QVERIFY(h.store().put(std::move(file)));
}

} // namespace

// The tests feed bytes and compare what comes back, with a new harness for each test or row.
// Sequence numbers, packet ids and unacknowledged replies therefore never carry over.
class TestSimSign : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void acksAreByteExact_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("signGroup");
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("expected");

        // Written out as bytes instead of being built with packet(), so the helper is checked too.
        // It repeats the sequence number 07 and the id, low byte first, of the packet it answers.
        // The length 0x19 is 24 bytes of header and the one byte fa.
        const QByteArray l3Ack = QByteArray::fromHex(
            "245641563e19004201071000030000040302010000f3200000000000000000fa81c2");
        THeader nak;
        nak.seq = 7;
        nak.flags = 0x10;
        nak.id = 0x01020304;
        const QByteArray l3Nak = packet(3, nak, "\xFE");

        QTest::newRow("level 0") << 0 << 0 << pcPacket(0, 0, 0, "y") << kAck3;
        QTest::newRow("level 1") << 1 << 0 << pcPacket(1, 0, 0, "y") << kAck3;
        QTest::newRow("level 1 bad checksum")
            << 1 << 0 << corrupted(pcPacket(1, 0, 0, "y")) << kNak3;
        QTest::newRow("level 3 outside request mode")
            << 3 << 0 << pcPacket(3, 7, 0, "y", 1, 0, 0x01020304) << l3Ack;
        QTest::newRow("level 3 bad checksum")
            << 3 << 0 << corrupted(pcPacket(3, 7, 0, "y", 1, 0, 0x01020304)) << l3Nak;
        QTest::newRow("level 3 request mode: no ack")
            << 3 << 0 << pcPacket(3, 7, 0x40, "y", 1, 0, 0x01020304) << QByteArray();
        QTest::newRow("level 3 request mode, bad checksum: no nak")
            << 3 << 0 << corrupted(pcPacket(3, 7, 0x40, "y", 1, 0, 9)) << QByteArray();
        // Acknowledgements are themselves control packets. If they were acknowledged in turn, the
        // two ends would never stop.
        QTest::newRow("level 3 control packet: no ack")
            << 3 << 0 << pcPacket(3, 7, 0x10, "\xFA", 1, 0, 9) << QByteArray();
        // Address 0 reaches all signs at once, so no sign may answer, not even to report a bad
        // checksum.
        QTest::newRow("broadcast level 0") << 0 << 0 << pcPacket(0, 0, 0, "y", 0) << QByteArray();
        QTest::newRow("broadcast level 0, bad checksum")
            << 0 << 0 << corrupted(pcPacket(0, 0, 0, "y", 0)) << QByteArray();
        QTest::newRow("broadcast level 3")
            << 3 << 0 << pcPacket(3, 0, 0, "y", 0, 0, 5) << QByteArray();
        QTest::newRow("other address") << 0 << 0 << pcPacket(0, 0, 0, "y", 2) << QByteArray();
        // The sign is in group 2 and the packet is for group 5. The two rows after this show that
        // the sign's own group and group 0 are both accepted.
        QTest::newRow("other group") << 0 << 2 << pcPacket(0, 0, 0, "y", 1, 5) << QByteArray();
        QTest::newRow("the sign's group") << 0 << 2 << pcPacket(0, 0, 0, "y", 1, 2) << kAck3;
        QTest::newRow("no group on the packet") << 0 << 2 << pcPacket(0, 0, 0, "y", 1, 0) << kAck3;
        THeader wrongTag;
        wrongTag.tag = 0x41;
        wrongTag.level = 0;
        QTest::newRow("wrong tag") << 0 << 0 << packet(1, wrongTag, "y") << QByteArray();
    }
    void acksAreByteExact()
    {
        QFETCH(int, level);
        QFETCH(int, signGroup);
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, expected);
        auto settings = TSignHarness::atLevel(level);
        settings.signs[0].group = uint8_t(signGroup);
        TSignHarness h(settings);
        // Compared as hex so that a failure prints readable bytes.
        QCOMPARE(h.feed(in).toHex(), expected.toHex());
    }

    void syncHuntFindsThePacketAfterNoise_data()
    {
        QTest::addColumn<QByteArray>("noise");
        // The input is then "$$VAV>". After the first $ fails to match, the second must still be
        // tried as a start.
        QTest::newRow("a lone $ before the sync") << QByteArray("$");
        QTest::newRow("a partial sync") << QByteArray("$VA");
        // 01 10 is 0x1001, or 4097, one more than is allowed. If the sign believed it, it would
        // wait for that many bytes and swallow the good packet.
        QTest::newRow("length above 4096") << QByteArray("$VAV>\x01\x10", 7);
        // Seven is one less than the 8 bytes of the short header.
        QTest::newRow("length below the header") << QByteArray("$VAV>\x07\x00", 7);
        QTest::newRow("line noise") << QByteArray("\x00\x13garbage\xFA", 10);
    }
    void syncHuntFindsThePacketAfterNoise()
    {
        QFETCH(QByteArray, noise);
        TSignHarness h(TSignHarness::atLevel(0));
        QCOMPARE(h.feed(noise + pcPacket(0, 0, 0, "y")).toHex(), kAck3.toHex());
    }

    void badHeaderCrcRestartsTheHunt()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        QByteArray broken = pcPacket(3, 1, 0, "y", 1, 0, 77);
        // Five sync bytes and two length bytes come first, so this is byte 9 of the header, the
        // second byte of the id.
        broken[7 + 9] = char(broken[7 + 9] ^ 0x40); // inside the packet id: the header CRC fails
        const QByteArray good = pcPacket(3, 2, 0, "y", 1, 0, 78);
        const TStream out = split(3, h.feed(broken + good));
        // One answer for two packets: with a broken header the sign can't know whom or what to
        // answer, so it sends no nak and goes on to the next sync.
        QCOMPARE(out.packets.size(), 1);
        QCOMPARE(out.packets[0].header.id, 78u);
    }

    // The PC repeats a packet when the acknowledgement got lost. The sign must acknowledge again,
    // or the PC would go on repeating, but must not carry out the request again: the second time
    // there is no reply packet.
    void repeatedPacketIdIsAcknowledgedButActedOnOnce()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        const QByteArray open =
            pcPacket(3, 0, 0, request('E', 5, QByteArray("R") + name12("none")), 1, 0, 1234);
        const TStream first = split(3, h.feed(open));
        QCOMPARE(first.packets.size(), 2); // ack, reply
        QCOMPARE(first.packets[0].header.flags, uint8_t(0x10));
        // The reply begins with the number given in the request, here 5.
        QCOMPARE(readLe32(first.packets[1].payload, 0), 5u);
        const TStream again = split(3, h.feed(open));
        QCOMPARE(again.packets.size(), 1);
        QCOMPARE(again.packets[0].header.flags, uint8_t(0x10));
        QCOMPARE(again.packets[0].header.id, 1234u);
    }

    void repeatedContinuedPacketIsNotAppendedTwice_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
    }
    void repeatedContinuedPacketIsNotAppendedTwice()
    {
        QFETCH(int, level);
        TSignHarness h(TSignHarness::atLevel(level));
        const QByteArray data("0123456789");
        const QByteArray command = upload("part.txt", data);
        // The first packet takes the 30 bytes before the data and "012". The second carries "345"
        // and the last "6789". If the repeat were appended, the file would hold "345" twice.
        const qsizetype headLength = 30 + 3;
        const QByteArray second = pcPacket(level, 1, 0x20, command.mid(headLength, 3));
        QCOMPARE(h.feed(pcPacket(level, 0, 0, command.first(headLength))).toHex(), kAck3.toHex());
        QCOMPARE(h.feed(second).toHex(), kAck3.toHex());
        QCOMPARE(h.feed(second).toHex(), kAck3.toHex()); // the PC missed the ack and sent it again
        const QByteArray last = h.feed(pcPacket(level, 2, 0x20, command.sliced(headLength + 3)));
        // Just the start is compared, because level 0 sends its reply right behind the
        // acknowledgement while level 1 holds it back.
        QVERIFY(last.startsWith(kAck3));
        const sg::sim::TStoredFile *file = h.store().find("part.txt");
        QVERIFY(file);
        QCOMPARE(file->data, data);
    }

    void outOfSequencePacketIsIgnored()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        QCOMPARE(h.feed(pcPacket(0, 0, 0, upload("seq.txt", "").first(10))).toHex(), kAck3.toHex());
        // The next number would be 1. A packet numbered 5 gets no answer at all, not even a nak.
        QVERIFY(h.feed(pcPacket(0, 5, 0x20, "x")).isEmpty());
    }

    // These packets carry no id, so a repeat and a new command look the same. What tells them
    // apart is whether the PC has acknowledged the reply in between.
    void repeatedFirstPacketIsExecutedOnceUntilThePcAcknowledges()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        storeFile(h, "a.txt", "abc");
        const QByteArray command = pcPacket(0, 0, 0, download("a.txt"));
        const TStream first = split1(h.feed(command));
        QCOMPARE(first.raw, kAck3);
        QCOMPARE(first.packets.size(), 1);
        // Our ack was lost: the same packet comes again before the PC took the reply.
        const TStream retry = split1(h.feed(command));
        QCOMPARE(retry.raw, kAck3);
        QCOMPARE(retry.packets.size(), 0);
        QVERIFY(h.feed(kAck3).isEmpty());
        // Once the PC has acknowledged the reply, the same bytes are a new command.
        const TStream next = split1(h.feed(command));
        QCOMPARE(next.packets.size(), 1);
        QCOMPARE(next.packets[0].payload.left(2), QByteArray("/2"));
    }

    void abortedPacketIsAcknowledgedButNotActedOn()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        // Flag 0x01 marks the command as aborted. The packet arrived whole, so it is acknowledged,
        // but the file must not be stored.
        QCOMPARE(h.feed(pcPacket(0, 0, 0x01, upload("abort.txt", "data"))).toHex(), kAck3.toHex());
        QVERIFY(!h.store().find("abort.txt"));
    }

    void levelZeroAnswersAtOnce()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        const TStream up = split1(h.feed(pcPacket(0, 0, 0, upload("Hello.TXT", "hello"))));
        QCOMPARE(up.raw, kAck3);
        QCOMPARE(up.packets.size(), 1);
        QVERIFY(up.packets[0].checksumOk);
        QCOMPARE(up.packets[0].payload.toHex(), QByteArray("/3\x01").toHex());
        QVERIFY(h.feed(kAck3).isEmpty());

        const TStream down = split1(h.feed(pcPacket(0, 0, 0, download("Hello.TXT"))));
        QCOMPARE(down.packets.size(), 1);
        // The reply's header matches the upload header in its first 24 bytes; the last four hold
        // the CRC-32 of the data.
        const QByteArray expected = QByteArray("/2") + char(28) +
                                    fileHeader("Hello.TXT", 5).first(24) +
                                    le32(sg::TCRC32::of("hello")) + "hello";
        QCOMPARE(down.packets[0].payload.toHex(), expected.toHex());
        QVERIFY(h.feed(kAck3).isEmpty());

        const TStream missing = split1(h.feed(pcPacket(0, 0, 0, download("nothing"))));
        QCOMPARE(missing.packets.size(), 1);
        // A missing file is reported by a zero where the header length would stand. The size 3 is
        // given because that zero would otherwise end the string.
        QCOMPARE(missing.packets[0].payload.toHex(), QByteArray("/2\0", 3).toHex());
    }

    // Level 1 takes turns: command, ack, ready from the PC, reply, ack from the PC, ready from the
    // sign. The reply is kept until the PC asks for it, and a repeated code from the PC brings the
    // last step again.
    void levelOneWaitsForReadyAndEndsWithReady()
    {
        TSignHarness h(TSignHarness::atLevel(1));
        // Every level-1 packet is preceded by three reset codes.
        const QByteArray reset = QByteArray::fromHex("ffffff");
        QCOMPARE(h.feed(reset + pcPacket(1, 0, 0, upload("a.txt", "x"))).toHex(), kAck3.toHex());
        QVERIFY(h.wait(5s).isEmpty()); // nothing until the PC is ready
        // The length 0b is 11: 8 bytes of header and the reply "/3" with 01. The bytes it covers
        // add up to a7, and the checksum 58 ff is the complement of that, low byte first.
        QCOMPARE(h.feed(kReady3).toHex(), QByteArray("245641563e0b0042010000000100002f330158ff"));
        QCOMPARE(h.feed(kAck3).toHex(), kReady3.toHex());
        // The PC did not see the ready and acknowledges again: the ready comes again.
        QCOMPARE(h.wait(1s).toHex(), QByteArray());
        QCOMPARE(h.feed(kAck3).toHex(), kReady3.toHex());

        QCOMPARE(h.feed(reset + pcPacket(1, 0, 0, download("a.txt"))).toHex(), kAck3.toHex());
        const TStream reply = split1(h.feed(kReady3));
        QCOMPARE(reply.packets.size(), 1);
        QCOMPARE(reply.packets[0].payload.left(3), QByteArray("/2\x1c"));
        QCOMPARE(reply.packets[0].payload.right(1), QByteArray("x"));
        // The PC lost the reply and says ready again: the reply comes again, from its start.
        h.wait(1s);
        const TStream again = split1(h.feed(kReady3));
        QCOMPARE(again.packets.size(), 1);
        QCOMPARE(again.packets[0].payload, reply.packets[0].payload);
        // The same sequence number marks it as the same reply and not the next packet.
        QCOMPARE(again.packets[0].header.seq, reply.packets[0].header.seq);
    }

    void longReplyWaitsForEveryAck()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        QByteArray data(2500, '\0');
        // The pattern repeats after 256 bytes, which does not divide 1000, so packets lost or
        // swapped would change the data.
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        storeFile(h, "big.bin", data);
        QByteArray payload;
        QList<int> sizes;
        TStream part = split1(h.feed(pcPacket(0, 0, 0, download("big.bin"))));
        while (part.packets.size() == 1) {
            sizes.append(int(part.packets[0].payload.size()));
            // The first packet goes without the continuation flag 0x20 and the later ones have it.
            // The size was appended just above, so the count is 1 for the first.
            QCOMPARE(bool(part.packets[0].header.flags & 0x20), sizes.size() > 1);
            payload += part.packets[0].payload;
            QVERIFY(h.wait(100ms).isEmpty()); // the next packet waits for the ack
            part = split1(h.feed(kAck3));
        }
        // "/2", the length byte and 28 bytes of header make 31, and with 2500 of data 2531, cut at
        // 1000 bytes a packet. The loop ends when the last ack brings no further packet.
        QCOMPARE(sizes, QList<int>({1000, 1000, 531}));
        QCOMPARE(payload.sliced(31), data);
    }

    void unacknowledgedReplyIsSentAgainThenGivenUp()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        const TStream first = split1(h.feed(pcPacket(0, 0, 0, download("none"))));
        QCOMPARE(first.packets.size(), 1);
        const QByteArray replyPacket = first.packets[0].payload;
        // Nothing may come in the first 999 ms; the next millisecond completes the second after
        // which the reply is repeated.
        QVERIFY(h.wait(999ms).isEmpty());
        TStream again = split1(h.wait(1ms));
        QCOMPARE(again.packets.size(), 1);
        QCOMPARE(again.packets[0].header.seq, first.packets[0].header.seq);
        again = split1(h.feed(kNak3)); // a bad checksum at the PC: at once
        QCOMPARE(again.packets.size(), 1);
        // Sent so far: the reply, its repeat after a second and the one after the nak. The nak's
        // repeat counts towards the limit, so seven more follow before the sign gives up.
        int sent = 3;
        while (!h.wait(1s).isEmpty())
            ++sent;
        QCOMPARE(sent, 10);
    }

    void signReportsItsOwnLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
    }
    void signReportsItsOwnLevel()
    {
        QFETCH(int, level);
        TSignHarness h(TSignHarness::atLevel(level));
        QByteArray out;
        if (level == 3) {
            out =
                h.feed(pcPacket(3, 0, 0, request('E', 9, QByteArray("R") + name12("x")), 1, 0, 3));
        } else {
            // Level 0 has replied before the ready codes arrive; level 1 replies because of them.
            // Feeding both lets one path serve the two levels.
            out = h.feed(pcPacket(level, 0, 0, download("x")));
            out += h.feed(kReady3);
        }
        const TStream stream = split(level == 3 ? 3 : 1, out);
        QVERIFY(!stream.packets.isEmpty());
        for (const TPacket &p : stream.packets)
            QCOMPARE(int(p.header.level), level);
    }

    void olderSignRefusesNewerFramingWithItsLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
    }
    // The refusal uses the framing of the request, so that the PC can read it, but puts the sign's
    // own level in the header. The id is repeated to show which packet was refused.
    void olderSignRefusesNewerFramingWithItsLevel()
    {
        QFETCH(int, level);
        TSignHarness h(TSignHarness::atLevel(level));
        const TStream out =
            split(3, h.feed(requestPacket('E', 1, QByteArray("R") + name12("x"), 555)));
        QCOMPARE(out.packets.size(), 1);
        const TPacket &p = out.packets[0];
        QVERIFY(p.checksumOk);
        QCOMPARE(int(p.header.level), level);
        QCOMPARE(p.header.flags, uint8_t(0x10));
        QCOMPARE(p.header.id, 555u);
        QCOMPARE(p.payload.toHex(), QByteArray("fe"));
    }

    void dropEveryNthIgnoresThatPacket()
    {
        auto settings = TSignHarness::atLevel(0);
        // Counts the packets received: the first is answered, the second ignored and the third
        // answered again. The three payloads differ, so none can be taken for a repeat.
        settings.sign.dropEvery = 2;
        TSignHarness h(settings);
        QCOMPARE(h.feed(pcPacket(0, 0, 0, "y")).toHex(), kAck3.toHex());
        QVERIFY(h.feed(pcPacket(0, 0, 0, "z")).isEmpty());
        QCOMPARE(h.feed(pcPacket(0, 0, 0, "a")).toHex(), kAck3.toHex());
        QCOMPARE(h.transcript().filter(QStringLiteral("dropped")).size(), 1);
    }

    void corruptEveryNthSpoilsThatPacket()
    {
        auto settings = TSignHarness::atLevel(3);
        // This counts the packets the sign sends: the ack is the first, the reply the second, and
        // the repeat the third, which is why that one arrives whole.
        settings.sign.corruptEvery = 2;
        TSignHarness h(settings);
        // Outside request mode each request gives an ack and a reply: the reply is the second.
        const TStream out = split(
            3, h.feed(pcPacket(3, 0, 0, request('E', 1, QByteArray("R") + name12("x")), 1, 0, 8)));
        QCOMPARE(out.packets.size(), 2);
        QVERIFY(out.packets[0].checksumOk);
        QVERIFY(!out.packets[1].checksumOk);
        // The PC rejects it; the sign sends it again, whole.
        const TStream again =
            split(3, h.feed(pcPacket(3, 0, 0x10, "\xFE", 1, 0, out.packets[1].header.id)));
        QCOMPARE(again.packets.size(), 1);
        QVERIFY(again.packets[0].checksumOk);
        QCOMPARE(readLe32(again.packets[0].payload, 0), 1u);
    }
};

QTEST_GUILESS_MAIN(TestSimSign)
#include "tst_simsign.moc"
