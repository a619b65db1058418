// Several signs on one line, as on an RS485 bus: each answers only to its own address, a
// broadcast is acted on by all and answered by none, groups narrow both, and what the PC says
// to one sign never sets another one talking.

#include "requester.h"
#include "signharness.h"
#include "wire.h"

#include <QTest>

using namespace simwire;
using namespace std::chrono_literals;
using sg::sim::TSignIdentity;

namespace {

const QByteArray kAck3 = QByteArray::fromHex("fafafa");
const QByteArray kReady3 = QByteArray::fromHex("f1f1f1");
const QByteArray kReset3 = QByteArray::fromHex("ffffff");

sg::sim::TVirtualSignSettings line(int level, std::vector<TSignIdentity> signs)
{
    sg::sim::TVirtualSignSettings settings = TSignHarness::atLevel(level);
    settings.signs = std::move(signs);
    return settings;
}

QByteArray commandPacket(int level, QByteArrayView payload, uint8_t address, uint8_t group = 0)
{
    THeader h;
    h.level = uint8_t(level);
    h.address = address;
    h.group = group;
    const QByteArray bytes = packet(1, h, payload);
    return level == 1 ? kReset3 + bytes : bytes;
}

QByteArray upload(QByteArrayView name, QByteArrayView data)
{
    return "3" + QByteArray(1, char(28)) + fileHeader(name, uint32_t(data.size())) +
           data.toByteArray();
}

// The addresses of the signs that answered one command of levels 0 and 1, with the whole
// handshake; -1 in the list marks a handshake that went wrong.
QList<int> answeredBy(TSignHarness &h, int level, uint8_t address, uint8_t group = 0)
{
    QByteArray out = h.feed(commandPacket(level, "1", address, group));
    if (level == 1 && !out.isEmpty()) {
        if (out != kAck3)
            return {-1};
        out += h.feed(kReady3);
    }
    const TStream stream = split(1, out);
    QList<int> signs;
    for (const TPacket &p : stream.packets)
        signs.append(p.header.address);
    if (stream.raw != (signs.isEmpty() ? QByteArray() : kAck3))
        signs.append(-1);
    if (!signs.isEmpty() && h.feed(kAck3) != (level == 1 ? kReady3 : QByteArray()))
        signs.append(-1);
    return signs;
}

} // namespace

class TestSimBus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachSignAnswersOnlyToItsAddress_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 3") << 3;
    }
    void eachSignAnswersOnlyToItsAddress()
    {
        QFETCH(int, level);
        TSignHarness h(line(level, {{1, 0}, {2, 0}, {3, 0}}));
        for (uint8_t address : {1, 2, 3, 4}) {
            const QList<int> expected = address == 4 ? QList<int>() : QList<int>{int(address)};
            if (level == 3) {
                TRequester pc(h, address);
                QList<int> signs;
                for (const TReply &r : pc.send('E', 1, QByteArray("R") + name12("x")))
                    signs.append(r.address);
                QCOMPARE(signs, expected);
            } else {
                QCOMPARE(answeredBy(h, level, address), expected);
            }
        }
        QVERIFY(h.wait(10s).isEmpty());
        QVERIFY(h.transcript().filter(QStringLiteral("sign 3: ")).size() > 0);

        // A broadcast: every sign stores the file, none says a word.
        if (level == 3) {
            TRequester all(h, 0);
            QVERIFY(
                all.send('E', 9, QByteArray("W") + char(28) + fileHeader("all.txt", 2)).isEmpty());
            QVERIFY(all.send('H', 10, le32(1) + le32(0) + le32(2) + "hi").isEmpty());
            QVERIFY(all.send('F', 11, le32(1)).isEmpty());
        } else {
            QVERIFY(h.feed(commandPacket(level, upload("all.txt", "hi"), 0)).isEmpty());
            QVERIFY(h.feed(kReady3).isEmpty());
        }
        QVERIFY(h.wait(10s).isEmpty());
        for (size_t sign = 0; sign < 3; ++sign) {
            const sg::sim::TStoredFile *file = h.store(sign).find("all.txt");
            QVERIFY(file);
            QCOMPARE(file->data, QByteArray("hi"));
        }
    }

    void groupsNarrowTheSigns()
    {
        TSignHarness h(line(0, {{1, 1}, {2, 1}, {3, 2}}));
        QVERIFY(h.feed(commandPacket(0, upload("g1.txt", "1"), 0, 1)).isEmpty());
        QVERIFY(h.store(0).find("g1.txt"));
        QVERIFY(h.store(1).find("g1.txt"));
        QVERIFY(!h.store(2).find("g1.txt"));
        QCOMPARE(answeredBy(h, 0, 3, 1), QList<int>());
        QCOMPARE(answeredBy(h, 0, 3, 2), QList<int>{3});
        QCOMPARE(answeredBy(h, 0, 1, 0), QList<int>{1});
    }

    // Raw acknowledgements and readys carry no address: a sign that has finished, or was left
    // waiting, must not take those meant for the next sign as its own.
    void aSignLeftBehindStaysSilent_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("firstFinished");
        QTest::newRow("level 1, its ready owed") << 1 << true;
        QTest::newRow("level 1, its reply waiting for ready") << 1 << false;
    }
    void aSignLeftBehindStaysSilent()
    {
        QFETCH(int, level);
        QFETCH(bool, firstFinished);
        TSignHarness h(line(level, {{1, 0}, {2, 0}}));
        if (firstFinished)
            QCOMPARE(answeredBy(h, level, 1), QList<int>{1});
        else
            QVERIFY(h.feed(commandPacket(level, "1", 1)).startsWith(kAck3));
        QCOMPARE(answeredBy(h, level, 2), QList<int>{2});
        QVERIFY(h.wait(10s).isEmpty());
        // The PC asks again for the last ready: only the sign it spoke to last answers.
        QCOMPARE(h.feed(kAck3).toHex(), kReady3.toHex());
    }

    void rawClearReachesTheSignsItNames_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<bool>>("cleared");
        // Sign 1 and 2 are in group 1, sign 3 in group 2.
        QTest::newRow("one sign") << QByteArray("^clear0102") << QList<bool>{false, true, false};
        QTest::newRow("one sign, any group")
            << QByteArray("^clear0002") << QList<bool>{false, true, false};
        QTest::newRow("a group") << QByteArray("^clear0100") << QList<bool>{true, true, false};
        QTest::newRow("all") << QByteArray("^clear0000") << QList<bool>{true, true, true};
        QTest::newRow("a sign in its group")
            << QByteArray("^clear0203") << QList<bool>{false, false, true};
        QTest::newRow("group mismatch")
            << QByteArray("^clear0103") << QList<bool>{false, false, false};
    }
    void rawClearReachesTheSignsItNames()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<bool>, cleared);
        TSignHarness h(line(3, {{1, 1}, {2, 1}, {3, 2}}));
        for (size_t sign = 0; sign < 3; ++sign) {
            for (const char *name : {"msg.emb", "os.sys"}) {
                sg::sim::TStoredFile file;
                file.name = name;
                file.attr = QByteArray(name).endsWith(".sys") ? 32 : 0;
                QVERIFY(h.store(sign).put(std::move(file)));
            }
        }
        QVERIFY(h.feed(text).isEmpty());
        for (size_t sign = 0; sign < 3; ++sign) {
            QCOMPARE(!h.store(sign).find("msg.emb"), cleared[qsizetype(sign)]);
            QVERIFY(h.store(sign).find("os.sys"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSimBus)
#include "tst_simbus.moc"
