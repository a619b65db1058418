/*
 * Checks how the link waits for command replies and the ready signal, how it handles modem text
 * lines and how it picks its protocol level. Tests run on a TFakeLink: they queue the sign's bytes
 * beforehand or let the sign callback answer what the link flushes. They then compare the error
 * code, the bytes written and the list of time-outs. The clock is virtual, so even sixty time-outs
 * cost no real time. The level tests also go through the shared settings store, which keeps its
 * values from row to row.
 */
#include "base/errors.h"
#include "base/version.h"
#include "fakelink.h"
#include "platform/settingsstore.h"
#include "support/failure.h"
#include "wirepackets.h"

#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

// Level and protocol are set alike, as from a sign that speaks the link's own level. A sign of
// another version needs a packet built by hand, as in waitReadyRefusesVersionOneSign.
QByteArray signReply(int level, QByteArray payload, uint8_t seq = 0)
{
    TWirePacket p;
    p.level = level;
    p.protocol = uint8_t(level);
    p.seq = seq;
    p.payload = std::move(payload);
    return encodePacket(p);
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandReplyOnce_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("error");
        // In the error column -1 means that nothing was thrown. A wrong letter and a missing slash
        // both end in 4, the same code as a time-out.
        QTest::newRow("level 0 right letter") << 0 << QByteArray("/3\x01") << -1;
        QTest::newRow("level 0 other letter") << 0 << QByteArray("/4\x01") << 4;
        QTest::newRow("level 0 no slash") << 0 << QByteArray("x3\x01") << 4;
        QTest::newRow("level 3 right letter") << 3 << QByteArray("/3\x01") << -1;
    }
    void commandReplyOnce()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        TFakeLink link(level);
        link.Open(false);
        link.queue(signReply(level, reply));
        QCOMPARE(errorCodeOf([&] { link.WaitCommandReply('3'); }), error);
        // Only the slash and the letter may be used up. Of "/3\x01" the byte 1 must still be there
        // for the caller to read.
        if (error < 0)
            QCOMPARE(link.ReadByte(false), uint8_t(1));
    }

    void levelOneCommandReplyAsksUntilAnswered()
    {
        TFakeLink link(1);
        link.SetTimings(shortTimings());
        auto asked = std::make_shared<int>(0);
        link.sign = [asked](TFakeLink &l, const QByteArray &chunk) {
            // The sign ignores the first two requests and answers the third. Its reply is numbered
            // 42, so the wait must not insist on a packet number of 0.
            if (chunk == controlBytes(0xF1) && ++*asked == 3)
                l.queue(signReply(1, "/3", 42));
        };
        link.Open(false);
        link.WaitCommandReply('3');
        QCOMPARE(*asked, 3);
        // Two unanswered requests cost one AckTimeout each, and the answered one costs none.
        QCOMPARE(link.timeouts(),
                 (QList<int>{shortTimings().AckTimeout, shortTimings().AckTimeout}));
        // The wait uses the shorter time-out for itself and must put the default back, or later
        // reads would give up too early.
        QCOMPARE(link.Timeout(), shortTimings().DefaultTimeout);
    }

    void levelOneCommandReplyGivesUp()
    {
        TFakeLink link(1);
        link.SetTimings(shortTimings());
        link.Open(false);
        QCOMPARE(errorCodeOf([&] { link.WaitCommandReply('3'); }), 4);
        QCOMPARE(link.timeouts().size(), 60);
        // One request goes out at the start and one more after each of the 60 time-outs, which
        // makes 61. Nothing else may be written, not even by Open.
        QCOMPARE(link.written(), controlBytes(0xF1).repeated(61));
        // The default time-out must come back after a failure as well.
        QCOMPARE(link.Timeout(), shortTimings().DefaultTimeout);
    }

    void waitReady_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("readyAfterTimeouts");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("acks");
        QTest::newRow("ready at once") << 1 << QByteArray("\xF1") << 0 << -1 << 0;
        QTest::newRow("other bytes skipped") << 1 << QByteArray("ab\xF1") << 0 << -1 << 0;
        // The callback sends the ready byte once it has counted two acknowledgements, and each of
        // those follows a time-out.
        QTest::newRow("each time-out acknowledges") << 1 << QByteArray() << 2 << -1 << 2;
        // The sign would answer the 99th acknowledgement, but the link gives up after 60, so no
        // answer ever comes.
        QTest::newRow("sixty time-outs") << 1 << QByteArray() << 99 << 4 << 60;
        // 70000 bytes without a ready byte never cause a time-out, so the number of skipped bytes
        // needs a limit of its own. No acknowledgement is sent here.
        QTest::newRow("endless talk") << 1 << QByteArray(70000, 'a') << 0 << 4 << 0;
        QTest::newRow("level 0 waits for nothing") << 0 << QByteArray() << 99 << -1 << 0;
        QTest::newRow("level 3 waits for nothing") << 3 << QByteArray() << 99 << -1 << 0;
    }
    void waitReady()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, line);
        QFETCH(int, readyAfterTimeouts);
        QFETCH(int, error);
        QFETCH(int, acks);
        TFakeLink link(level);
        link.SetTimings(shortTimings());
        auto acksSeen = std::make_shared<int>(0);
        // The count is raised before it is compared, so a readyAfterTimeouts of 0 never matches
        // and the sign stays silent.
        link.sign = [acksSeen, readyAfterTimeouts](TFakeLink &l, const QByteArray &chunk) {
            if (chunk == controlBytes(0xFA) && ++*acksSeen == readyAfterTimeouts)
                l.queue("\xF1");
        };
        link.Open(false);
        link.queue(line);
        QCOMPARE(errorCodeOf([&] { link.WaitReady(); }), error);
        QCOMPARE(*acksSeen, acks);
        QCOMPARE(link.Timeout(), shortTimings().DefaultTimeout);
    }

    void waitReadyRefusesVersionOneSign()
    {
        TFakeLink link(1);
        link.Open(false);
        TWirePacket old;
        old.level = 1;
        // The packet is framed for level 1 but names protocol 0, which is how the link recognises
        // the older sign.
        old.protocol = 0;
        old.payload = "/3";
        link.queue(encodePacket(old));
        // Reading the packet already fails. WaitReady is called afterwards with nothing new
        // queued, so the link has to remember the mismatch.
        QCOMPARE(errorCodeOf([&] { link.ReadByte(false); }), 23);
        try {
            link.WaitReady();
            QFAIL("a VAV 1.x sign passed the ready handshake");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Protocol unmatched. Please update firmware or "
                                                 "select lower protocol version."));
        }
    }

    void writeLineLeavesNothingBehind()
    {
        TFakeLink link(3);
        link.Open(false);
        // Whatever Open wrote is dropped, so only the line itself is compared.
        link.clearWritten();
        link.WriteLine("ATD123");
        QCOMPARE(link.written(), QByteArray("ATD123\r"));
        QByteArray flushed;
        // The chunks are joined because only the sum matters: every byte written must also have
        // been flushed, however many flushes that took.
        for (const auto &flush : link.flushes())
            flushed += flush.bytes;
        QCOMPARE(flushed, link.written());
    }

    void readLine_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("error");
        // The literal is split after \x01 because a hex escape takes in all hex digits that
        // follow, and the C of CONNECT is one.
        QTest::newRow("line feeds and controls dropped") << QByteArray("\nOK\r\n\x01"
                                                                       "CONNECT 9600\r")
                                                         << QStringList{"OK", "CONNECT 9600"} << -1;
        QTest::newRow("empty line") << QByteArray("\r\n\r") << QStringList{"", ""} << -1;
        // Without a carriage return the text isn't a line, so nothing is returned and the read
        // ends in a time-out.
        QTest::newRow("cut off") << QByteArray("NO CAR") << QStringList{} << 4;
        QTest::newRow("never ends") << QByteArray(5000, 'a') << QStringList{} << 4;
    }
    void readLine()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, lines);
        QFETCH(int, error);
        TFakeLink link(3);
        link.Open(false);
        link.queue(input);
        QStringList got;
        const int code = errorCodeOf([&] {
            // The loop ends only by an exception, so lines read before it stay in got.
            for (;;)
                got.append(link.ReadLine());
        });
        QCOMPARE(got, lines);
        // Rows marked -1 read all their lines and then find the queue empty, which gives code 4
        // too.
        QCOMPARE(code, error < 0 ? 4 : error);
    }

    void protocolLevelFromSettings_data()
    {
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("level");
        // The stored level counts only if the stored version equals this one. In the last two rows
        // the stored 0 is therefore ignored and the level is 3.
        const QVariant current = QVariant::fromValue(VersionNumber());
        QTest::newRow("level 0") << current << QVariant(0) << 0;
        QTest::newRow("level 1") << current << QVariant(1) << 1;
        QTest::newRow("level 3") << current << QVariant(3) << 3;
        QTest::newRow("level 2 counts as 3") << current << QVariant(2) << 3;
        QTest::newRow("unreadable") << current << QVariant("abc") << 3;
        QTest::newRow("missing level") << current << QVariant() << 3;
        QTest::newRow("other version")
            << QVariant::fromValue(VersionNumber() + 1) << QVariant(0) << 3;
        QTest::newRow("no version") << QVariant() << QVariant(0) << 3;
    }
    void protocolLevelFromSettings()
    {
        QFETCH(QVariant, version);
        QFETCH(QVariant, stored);
        QFETCH(int, level);
        TSettingsStore &settings = TSettingsStore::instance();
        // Both keys are removed first, because values of the row before would still be there. An
        // invalid QVariant then leaves its key missing.
        settings.remove(kMainKey, "SoftwareVersion");
        settings.remove(kMainKey, "Protocol");
        if (version.isValid())
            settings.setValue(kMainKey, "SoftwareVersion", version);
        if (stored.isValid())
            settings.setValue(kMainKey, "Protocol", stored);
        TFakeLink link(TFakeLink::kStoredLevel);
        link.Open(false);
        QCOMPARE(link.Protocol(), level);
        // Before the sign has sent anything its protocol is taken to be 3, whatever level the link
        // itself uses.
        QCOMPARE(link.PeerProtocol(), 3);
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
