// The request exchange of level 3: file requests and their statuses, the reply cache by
// transaction id, stale replies and broadcasts.

#include "requester.h"
#include "signharness.h"
#include "wire.h"

#include "base/crc.h"

#include <QTest>

using namespace simwire;

namespace {

// Sends level 3 file requests to a sign in memory and checks statuses, reply bodies and the
// resulting store. Each test, and each row of requestFailures(), has a fresh TSignHarness with a
// TRequester on top. An upload runs create, write, close and a download open, read, close, with
// the handle from the first reply carried into the later requests. The remaining tests concern the
// reply itself: whether it is new, repeated from the cache, preceded by a stale one or left out
// for a broadcast.
QByteArray bytesOf(int count)
{
    QByteArray data(count, '\0');
    for (int i = 0; i < count; ++i)
        data[i] = char((i * 31) ^ (i >> 8));
    return data;
}

} // namespace

class TestSimRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uploadThenDownload()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        // With this pattern the blocks at 0, 512 and 1024 start with the bytes 0, 2 and 4, so
        // blocks stored in the wrong order would show.
        const QByteArray data = bytesOf(1300);
        const TReply created =
            pc.call('E', QByteArray("W") + char(28) + fileHeader("page.emb", 1300));
        QCOMPARE(created.status, 0u);
        QCOMPARE(created.flags, uint8_t(0x40));
        const uint32_t handle = readLe32(created.body, 0);
        // 1300 bytes make blocks of 512, 512 and 276; mid() cuts the last one short by itself.
        for (uint32_t offset : {0u, 512u, 1024u})
            QCOMPARE(pc.write(handle, offset, data.mid(offset, 512)), 0u);
        // The sign has by now received five packets, the create, three writes and this close, and
        // sent four replies. The body holds the 4 first, then the 5.
        const TReply closed = pc.call('F', le32(handle));
        QCOMPARE(closed.status, 0u);
        // Frames sent and received by the sign before this reply.
        QCOMPARE(closed.body.toHex(), (le32(4) + le32(5)).toHex());

        const TReply opened = pc.call('E', QByteArray("R") + name12("page.emb"));
        QCOMPARE(opened.status, 0u);
        const uint32_t readHandle = readLe32(opened.body, 0);
        // The handle takes the first four bytes of the body, then comes the length of the file
        // header and then the header.
        QCOMPARE(int(opened.body[4]), 28);
        const QByteArray header = opened.body.sliced(5);
        QCOMPARE(header.size(), 28);
        QCOMPARE(header.first(12), name12("page.emb"));
        QCOMPARE(header.mid(13, 5).toHex(), QByteArray("0102030405"));
        QCOMPARE(readLe32(header, 20), 1300u);
        QCOMPARE(readLe32(header, 24), sg::TCRC32::of(data));

        QByteArray back;
        QList<uint32_t> lengths;
        // Moves on by the length the sign reports, giving the offsets 0, 512, 1024 and 1300.
        // Reading exactly at the end succeeds with length 0, which ends the loop.
        for (uint32_t offset = 0;; offset += lengths.last()) {
            const TReply r = pc.call('G', le32(readHandle) + le32(offset) + le32(512));
            QCOMPARE(r.status, 0u);
            lengths.append(readLe32(r.body, 0));
            back += r.body.sliced(4);
            if (lengths.last() == 0)
                break;
        }
        // One byte past the end is an error, unlike the read at 1300 above.
        QCOMPARE(pc.call('G', le32(readHandle) + le32(1301) + le32(512)).status, 1u);
        QCOMPARE(lengths, QList<uint32_t>({512, 512, 276, 0}));
        QCOMPARE(back, data);
        const TReply closedRead = pc.call('F', le32(readHandle));
        QCOMPARE(closedRead.status, 0u);
        // Closing a read handle returns no frame counts, unlike closing an upload.
        QVERIFY(closedRead.body.isEmpty());
    }

    void requestFailures_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<QByteArray>("body");
        // Every row runs after "a.txt" of 10 bytes was created as handle 1.
        const QByteArray h1 = le32(1);
        QTest::newRow("open a missing file") << 'E' << QByteArray("R") + name12("missing");
        QTest::newRow("open a channel that only takes commands")
            << 'E' << QByteArray("R") + name12("$CMD$");
        QTest::newRow("open an unknown channel") << 'E' << QByteArray("R") + name12("$NONE$");
        QTest::newRow("create a channel that only reads")
            << 'E' << QByteArray("W") + char(28) + fileHeader("$ROOT$", 4);
        QTest::newRow("create an unknown channel")
            << 'E' << QByteArray("W") + char(28) + fileHeader("$NONE$", 4);
        // 64 KiB is 65536, so this is one byte too many.
        QTest::newRow("create a command text beyond 64 KiB")
            << 'E' << QByteArray("W") + char(28) + fileHeader("$CMD$", 65537);
        QTest::newRow("create a name that is only a path")
            << 'E' << QByteArray("W") + char(28) + fileHeader("../", 4);
        // The declared size alone is refused; no data has to be sent first.
        QTest::newRow("create more than the store holds")
            << 'E' << QByteArray("W") + char(28) + fileHeader("huge", 0xFFFFFFFFu);
        // The length byte and the bytes sent agree on 20, so the header is refused for being
        // short, not for a mismatch. The next row is the mismatch: 60 declared, 28 sent.
        QTest::newRow("create with a short header")
            << 'E' << QByteArray("W") + char(20) + fileHeader("short", 4).first(20);
        QTest::newRow("create with a header longer than the request")
            << 'E' << QByteArray("W") + char(60) + fileHeader("long", 4);
        QTest::newRow("unknown open mode") << 'E' << QByteArray("X") + name12("a.txt");
        QTest::newRow("write to an unknown handle") << 'H' << le32(9) + le32(0) + le32(1) + "x";
        // The write would end at 11 in a file declared as 10.
        QTest::newRow("write past the declared size")
            << 'H' << h1 + le32(8) + le32(3) + QByteArray("xyz");
        // Nothing has been written yet, so offset 2 would leave bytes 0 and 1 unset.
        QTest::newRow("write leaving a gap") << 'H' << h1 + le32(2) + le32(1) + QByteArray("x");
        QTest::newRow("write shorter than its length")
            << 'H' << h1 + le32(0) + le32(5) + QByteArray("ab");
        QTest::newRow("read from a write handle") << 'G' << h1 + le32(0) + le32(10);
        QTest::newRow("close an unknown handle") << 'F' << le32(77);
        // None of the 10 declared bytes has arrived.
        QTest::newRow("close an incomplete file") << 'F' << h1;
        QTest::newRow("unknown request") << 'Q' << QByteArray("abcd");
        QTest::newRow("request without a body") << 'G' << QByteArray();
    }
    void requestFailures()
    {
        QFETCH(char, code);
        QFETCH(QByteArray, body);
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        // The rows name handle 1 outright, so this create must hand out exactly that number.
        QCOMPARE(pc.create("a.txt", 10), 1u);
        const TReply r = pc.call(code, body);
        QCOMPARE(r.status, 1u);
        // A refused request is still answered, with status 1 and nothing behind it.
        QVERIFY(r.body.isEmpty());
    }

    void tooManyOpenHandlesAreRefused()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        // The handles are left open on purpose: sixteen are allowed at once, and create() returns
        // 0 for the seventeenth.
        for (int i = 0; i < 16; ++i)
            QVERIFY(pc.create("f" + QByteArray::number(i), 1) != 0);
        QCOMPARE(pc.create("one.more", 1), 0u);
    }

    void incompleteUploadLeavesTheOldFile()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        const uint32_t first = pc.create("keep.txt", 3);
        QCOMPARE(pc.write(first, 0, "old"), 0u);
        QCOMPARE(pc.call('F', le32(first)).status, 0u);
        const uint32_t second = pc.create("keep.txt", 10);
        // Five of the ten declared bytes. The close is then refused, and since an upload replaces
        // the stored file only on a successful close, "old" survives.
        QCOMPARE(pc.write(second, 0, "new.."), 0u);
        QCOMPARE(pc.call('F', le32(second)).status, 1u);
        QCOMPARE(h.store().find("keep.txt")->data, QByteArray("old"));
    }

    void retriedRequestIsAnsweredFromTheCache()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        const QByteArray create = QByteArray("W") + char(28) + fileHeader("once.txt", 4);
        const QList<TReply> first = pc.send('E', 30, create);
        QCOMPARE(first.size(), 1);
        // The reply was lost: the PC sends the request again in a new packet, same id.
        const QList<TReply> retry = pc.send('E', 30, create);
        QCOMPARE(retry.size(), 1);
        QCOMPARE(retry[0].body, first[0].body);
        // The same packet is sent again, not a new one with the same content.
        QCOMPARE(retry[0].packetId, first[0].packetId);
        // Executed once: a second create would have handed out handle 2.
        const QList<TReply> next = pc.send('E', 31, create);
        QCOMPARE(next.size(), 1);
        QCOMPARE(readLe32(next[0].body, 0), readLe32(first[0].body, 0) + 1);
        QVERIFY(next[0].packetId != first[0].packetId);
    }

    void resetForgetsTheCachedReply()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        const QByteArray create = QByteArray("W") + char(28) + fileHeader("r.txt", 4);
        const QList<TReply> before = pc.send('E', 40, create);
        QCOMPARE(before.size(), 1);
        THeader reset;
        reset.flags = 0x10;
        // The reset itself brings no answer. Afterwards id 40 counts as new, so the create runs
        // again and its reply has a fresh packet id.
        QVERIFY(h.feed(packet(3, reset, "\xFF")).isEmpty());
        const QList<TReply> after = pc.send('E', 40, create);
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].status, 0u);
        QVERIFY(after[0].packetId != before[0].packetId);
    }

    void staleReplyPrecedesEveryNthReply()
    {
        auto settings = TSignHarness::atLevel(3);
        // Every second new reply is preceded by a stale one: request 7 gets one packet, request 8
        // gets two.
        settings.sign.staleEvery = 2;
        TSignHarness h(settings);
        TRequester pc(h);
        const QByteArray open = QByteArray("R") + name12("x");
        const QList<TReply> one = pc.send('E', 7, open);
        QCOMPARE(one.size(), 1);
        const QList<TReply> two = pc.send('E', 8, open);
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[0].transactionId, 7u);
        QVERIFY(two[0].packetId != one[0].packetId); // a new packet, not a repeat the PC drops
        QCOMPARE(two[1].transactionId, 8u);
        // The PC sends request 8 again: answered from the cache, with no stale reply.
        const QList<TReply> retry = pc.send('E', 8, open);
        QCOMPARE(retry.size(), 1);
        QCOMPARE(retry[0].packetId, two[1].packetId);
        // The cached answer above was not counted. Request 9 is the third reply and gets one
        // packet; had the retry counted, it would be the fourth and bring a stale one.
        QCOMPARE(pc.send('E', 9, open).size(), 1);
    }

    void firstStaleReplyCarriesThePrecedingId()
    {
        auto settings = TSignHarness::atLevel(3);
        settings.sign.staleEvery = 1;
        TSignHarness h(settings);
        TRequester pc(h);
        const QList<TReply> replies = pc.send('E', 100, QByteArray("R") + name12("x"));
        QCOMPARE(replies.size(), 2);
        // There is no earlier reply to repeat, so the stale one takes the id before the request's,
        // 100 - 1 = 99.
        QCOMPARE(replies[0].transactionId, 99u);
        QCOMPARE(replies[1].transactionId, 100u);
    }

    void broadcastIsExecutedButNotAnswered()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        // Address 0 reaches the sign as a broadcast.
        TRequester all(h, 0);
        QVERIFY(all.send('E', 1, QByteArray("W") + char(28) + fileHeader("all.txt", 2)).isEmpty());
        // No reply tells the handle, so the test relies on a fresh sign handing out 1 first.
        QVERIFY(all.send('H', 2, le32(1) + le32(0) + le32(2) + "hi").isEmpty());
        QVERIFY(all.send('F', 3, le32(1)).isEmpty());
        // QVERIFY leaves the test on failure, so the next line does not dereference a null result.
        QVERIFY(h.store().find("all.txt"));
        QCOMPARE(h.store().find("all.txt")->data, QByteArray("hi"));
    }
};

QTEST_GUILESS_MAIN(TestSimRequests)
#include "tst_simrequests.moc"
