/*
 * Checks ExchangeRequest and the transaction counter against a scripted sign in memory. A request
 * written to TFakeLink reaches the link's sign handler, which decodes it, chooses a reply and
 * queues that for the link to read. Two ids are in play: the one in the packet header, and the
 * transaction id in the payload, which pairs a reply with its request. Before a request is
 * exchanged, the handler is attached, the link opened and SetNoAck called.
 */
#include "base/errors.h"
#include "fakelink.h"
#include "link/transaction.h"
#include "support/failure.h"
#include "wirepackets.h"

#include <QTest>

#include <climits>

using namespace sg;
using namespace sg::test;

namespace {

struct TRequestSeen {
    uint8_t code = 0;
    uint32_t id = 0;
    QByteArray body;
    uint8_t flags = 0;
};

// Reads four bytes, lowest first: FE CA 00 00 gives 0xCAFE. The cast through uint8_t keeps a byte
// above 0x7F from being sign-extended over the higher bits. The caller must make sure that at + 4
// bytes exist.
uint32_t u32At(const QByteArray &bytes, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

// A level-3 sign: every request it sees is recorded, and answer(n, request) gives the reply
// payload for the nth (from 1), or nothing for silence.
struct TRequestSign {
    QList<TRequestSeen> seen;
    std::function<QByteArray(int, const TRequestSeen &)> answer;
    uint32_t nextReplyId = 5000;

    // The handler captures this object's address, so the sign must stay in place and alive while
    // the link still sends. Set answer before the first request, since an empty std::function
    // throws when called.
    void attach(TFakeLink &link)
    {
        link.sign = [this](TFakeLink &l, const QByteArray &chunk) {
            for (const TWirePacket &p : packetsIn(chunk, 3)) {
                TRequestSeen r;
                // Request payload: the code in byte 0, the transaction id in bytes 1 to 4, and the
                // body from byte 5.
                r.code = uint8_t(p.payload[0]);
                r.id = u32At(p.payload, 1);
                r.body = p.payload.mid(5);
                r.flags = p.flags;
                seen.append(r);
                // The request has already been appended, so the size is its number counted from 1.
                const QByteArray reply = answer(int(seen.size()), r);
                if (reply.isEmpty())
                    continue;
                TWirePacket out;
                // The reply packet gets an id from the sign's own series. It is unrelated to the
                // request's transaction id, which travels inside the payload.
                out.id = nextReplyId++;
                out.flags = 0x40;
                out.payload = reply;
                l.queue(encodePacket(out));
            }
        };
    }
};

// Reply payload: transaction id, status, then the body, so the body starts at byte 8.
QByteArray reply(uint32_t id, uint32_t status, const QByteArray &body = {})
{
    return u32le(id) + u32le(status) + body;
}

} // namespace

class TestTransaction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void counterSkipsZeroAndMinusOne_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("next");
        QTest::newRow("counts up") << 5 << QList<int>{6, 7};
        QTest::newRow("from the start value") << 0 << QList<int>{1, 2};
        QTest::newRow("into negative values") << INT_MAX - 1 << QList<int>{INT_MAX, INT_MIN};
        // After -2 the next values would be -1 and 0; both are passed over and 1 follows.
        QTest::newRow("over -1 and 0") << -3 << QList<int>{-2, 1, 2};
    }
    void counterSkipsZeroAndMinusOne()
    {
        QFETCH(int, last);
        QFETCH(QList<int>, next);
        TTransactionCounter counter(last);
        QList<int> got;
        for (qsizetype i = 0; i < next.size(); ++i)
            got.append(counter.NextTransactionId());
        QCOMPARE(got, next);
        QCOMPARE(counter.TransactionId(), next.last());
    }

    // Other tests in this program draw from the same counter through ExchangeRequest's default, so
    // the test compares two ids with each other and expects no particular value.
    void programCounterIsSharedAndNeverZero()
    {
        const int first = ProgramTransactionIds().NextTransactionId();
        const int second = ProgramTransactionIds().NextTransactionId();
        QVERIFY(first != 0 && first != -1);
        QVERIFY(second != 0 && second != -1);
        QVERIFY(second != first);
    }

    void answeredRequest()
    {
        TFakeLink link(3);
        TRequestSign sign;
        sign.answer = [](int, const TRequestSeen &r) { return reply(r.id, 0, u32le(0xCAFE)); };
        sign.attach(link);
        link.Open(false);
        link.SetNoAck();
        // The counter holds the last id used, so the request goes out as 42.
        TTransactionCounter ids(41);
        uint32_t handle = 0;
        const uint32_t status = ExchangeRequest(
            link, 'E', "W-body",
            [&](TCommunication &l) {
                const QByteArray b = l.Read(4);
                handle = u32At(b, 0);
            },
            ids);
        QCOMPARE(status, 0u);
        QCOMPARE(handle, 0xCAFEu);
        QCOMPARE(sign.seen.size(), 1);
        QCOMPARE(sign.seen[0].code, uint8_t('E'));
        QCOMPARE(sign.seen[0].id, 42u);
        QCOMPARE(sign.seen[0].body, QByteArray("W-body"));
        QCOMPARE(sign.seen[0].flags & 0x40, 0x40);
    }

    // A non-zero status comes back as the return value and not as an exception, and the body
    // reader is not called, since such a reply carries no body to read.
    void failedRequestReturnsItsStatus()
    {
        TFakeLink link(3);
        TRequestSign sign;
        sign.answer = [](int, const TRequestSeen &r) { return reply(r.id, 7); };
        sign.attach(link);
        link.Open(false);
        link.SetNoAck();
        bool bodyRead = false;
        const uint32_t status =
            ExchangeRequest(link, 'F', u32le(1), [&](TCommunication &) { bodyRead = true; });
        QCOMPARE(status, 7u);
        QVERIFY(!bodyRead);
    }

    void retries_data()
    {
        QTest::addColumn<int>("tries");
        QTest::addColumn<QList<int>>("script"); // per request: 0 silence, 1 stale, 2 answer
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("sent");
        // With a single try allowed, the stale reply still leads to a second request, so two are
        // sent. An expected error of -1 stands for an exchange that succeeds.
        QTest::newRow("stale reply costs no try") << 1 << QList<int>{1, 2} << -1 << 2;
        // Three stale replies and one silence use up just one of the three tries, so the fifth
        // request is still sent and gets its answer.
        QTest::newRow("stale replies in a row") << 3 << QList<int>{1, 1, 1, 0, 2} << -1 << 5;
        QTest::newRow("lost reply is asked again") << 60 << QList<int>{0, 0, 2} << -1 << 3;
        QTest::newRow("tries run out") << 3 << QList<int>{0, 0, 0, 2} << 4 << 3;
        // Stale replies are limited too: with 60 tries the exchange gives up after 61 requests,
        // with the same error as when the tries run out in silence.
        QTest::newRow("stale for ever") << 60 << QList<int>(200, 1) << 4 << 61;
    }
    void retries()
    {
        QFETCH(int, tries);
        QFETCH(QList<int>, script);
        QFETCH(int, error);
        QFETCH(int, sent);
        TFakeLink link(3);
        TLinkTimings timings = shortTimings();
        timings.Tries = tries;
        link.SetTimings(timings);
        TRequestSign sign;
        sign.answer = [&script](int n, const TRequestSeen &r) -> QByteArray {
            // n counts from 1 and the list from 0. Requests beyond the end of the script meet
            // silence.
            const int what = n <= script.size() ? script[n - 1] : 0;
            // A stale reply is well formed and reports success, but carries the id before the one
            // asked for.
            if (what == 1)
                return reply(r.id - 1, 0);
            if (what == 2)
                return reply(r.id, 0);
            return {};
        };
        sign.attach(link);
        link.Open(false);
        link.SetNoAck();
        QCOMPARE(errorCodeOf([&] { ExchangeRequest(link, 'H', "data"); }), error);
        QCOMPARE(sign.seen.size(), sent);
        // A repeat must reuse the transaction id and body, so that a late answer to an earlier
        // sending still matches.
        for (const TRequestSeen &r : sign.seen) {
            QCOMPARE(r.id, sign.seen[0].id);
            QCOMPARE(r.body, QByteArray("data"));
        }
    }

    // The reply matches the request's id and reports success, so the protocol number 2 in its
    // header is what fails it. That ends the exchange after one request, without using the
    // remaining tries.
    void olderSignEndsTheRequest()
    {
        TFakeLink link(3);
        link.sign = [](TFakeLink &l, const QByteArray &chunk) {
            for (const TWirePacket &p : packetsIn(chunk, 3)) {
                TWirePacket out;
                out.protocol = 2;
                out.id = 9;
                out.payload = reply(u32At(p.payload, 1), 0);
                l.queue(encodePacket(out));
            }
        };
        link.Open(false);
        link.SetNoAck();
        QCOMPARE(errorCodeOf([&] { ExchangeRequest(link, 'E', "x"); }), 23);
        QCOMPARE(packetsIn(link.written(), 3).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
