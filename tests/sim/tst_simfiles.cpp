// The sign's file operations at both levels: the one-letter commands of levels 0 and 1 with
// their handshakes, "$ROOT$", "$CMD$", "$CFG$" and "$ERROR$" at level 3, the closing bytes,
// and the restart and clear commands.

#include "letterexchange.h"
#include "requester.h"
#include "signharness.h"
#include "wire.h"

#include "base/crc.h"

#include <QTest>

using namespace simwire;
using namespace std::chrono_literals;

namespace {

const QByteArray kAck3 = QByteArray::fromHex("fafafa");
const QByteArray kReady3 = QByteArray::fromHex("f1f1f1");
const QByteArray kReset3 = QByteArray::fromHex("ffffff");
constexpr uint32_t kCapacity = 16 * 1024 * 1024;

// Little-endian order puts the low half first: 14 becomes 0e 00 00 00, and its first two bytes are
// the 16-bit form.
QByteArray le16(uint16_t v)
{
    return le32(v).first(2);
}

// Puts a file straight into the first sign's store, past the protocol, which lets a test set the
// attribute itself; 32 marks a system file.
void put(TSignHarness &h, QByteArray name, QByteArray data, uint8_t attr = 0)
{
    sg::sim::TStoredFile file;
    file.name = std::move(name);
    file.data = std::move(data);
    file.attr = attr;
    file.time = {1, 2, 3, 4, 5};
    QVERIFY(h.store().put(std::move(file)));
}

// What a listing shows of one file: the first 24 bytes of its header, then the CRC-32 of its
// contents, 28 bytes in all.
QByteArray record(QByteArrayView name, QByteArrayView data, uint8_t attr = 0)
{
    return fileHeader(name, uint32_t(data.size()), attr).first(24) + le32(sg::TCRC32::of(data));
}

QStringList names(TSignHarness &h)
{
    QStringList out;
    for (const sg::sim::TStoredFile *file : h.store().files())
        out.append(QString::fromLatin1(file->name));
    return out;
}

} // namespace

// Each test starts its own harness, so no file or setting carries over between tests or rows.
// Levels 0 and 1 are driven through exchange(), level 3 through TRequester, and closing bytes,
// continued packets and raw commands are fed by hand. Results are read from the reply, the store,
// the device state or the transcript.
class TestSimFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void letterCommands_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
    }
    // The steps build on each other: the free space counts both files, the removal needs the name
    // given by the rename, and the refused configuration is checked against the display state left
    // by the accepted one.
    void letterCommands()
    {
        QFETCH(int, level);
        TSignHarness h(TSignHarness::atLevel(level));
        put(h, "a.txt", "alpha");
        put(h, "os.sys", "system", 32);

        // A reply repeats the command letter after a slash; the listing then gives the number of
        // files in 2 bytes, the record length and the records. Hex makes a mismatch readable.
        QCOMPARE(exchange(h, level, "0").toHex(),
                 (QByteArray("/0") + le16(2) + char(28) + record("a.txt", "alpha") +
                  record("os.sys", "system", 32))
                     .toHex());
        // The contents take 5 + 6 = 11 bytes, so 16777216 - 11 = 16777205 are free; names and
        // headers cost nothing.
        QCOMPARE(exchange(h, level, "1").toHex(),
                 (QByteArray("/1") + le32(kCapacity - 11)).toHex());
        QCOMPARE(exchange(h, level, "@").toHex(), (QByteArray("/@") + le32(kCapacity)).toHex());

        const QByteArray renamed("/5\x01", 3);
        // The explicit length matters here: without it the text would end at the zero byte and
        // lose the result.
        const QByteArray refused("/5\0", 3);
        QCOMPARE(exchange(h, level, "5" + name12("a.txt") + name12("b.txt")), renamed);
        QCOMPARE(names(h), QStringList({"b.txt", "os.sys"}));
        QCOMPARE(exchange(h, level, "5" + name12("none") + name12("c.txt")), refused);
        QCOMPARE(exchange(h, level, "5" + name12("b.txt") + name12("os.sys")), refused);
        QCOMPARE(h.store().find("os.sys")->data, QByteArray("system"));

        QCOMPARE(exchange(h, level, "4" + name12("b.txt")), QByteArray("/4\x01", 3));
        QCOMPARE(exchange(h, level, "4" + name12("b.txt")), QByteArray("/4\0", 3));
        QCOMPARE(names(h), QStringList({"os.sys"}));

        const QByteArray powerOff("poweroff=1\r\n\r\n");
        QCOMPARE(exchange(h, level, "D" + le16(uint16_t(powerOff.size())) + powerOff),
                 QByteArray("/D\x01", 3));
        QVERIFY(!h.sign().session(0).device().displayOn());
        // There is no '=' in this text; the sign answers 0 and leaves the display as it was.
        const QByteArray broken("poweroff\r\n");
        QCOMPARE(exchange(h, level, "D" + le16(uint16_t(broken.size())) + broken),
                 QByteArray("/D\0", 3));
        QVERIFY(!h.sign().session(0).device().displayOn());
    }

    void emptyListingHasNoRecords()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        QCOMPARE(exchange(h, 0, "0").toHex(), (QByteArray("/0") + le16(0) + char(28)).toHex());
    }

    void configurationTextInContinuedPackets()
    {
        TSignHarness h(TSignHarness::atLevel(0));
        // The text is 12 + 1500 + 6 = 1518 bytes long; with the letter and the 2-byte length the
        // command has 1521, sent as 1000 and 521.
        const QByteArray text = "poweroff=1\r\n" + QByteArray(1500, 'x') + "=1\r\n\r\n";
        const QByteArray command = "D" + le16(uint16_t(text.size())) + text;
        THeader first;
        first.level = 0;
        // Only the ack comes back, since the command is still incomplete.
        QCOMPARE(h.feed(packet(1, first, command.first(1000))), kAck3);
        THeader second = first;
        // The new sequence number keeps the sign from taking this for a repeat of the first
        // packet, and flag 0x20 marks it as the continuation.
        second.seq = 1;
        second.flags = 0x20;
        const TStream out = split(1, h.feed(packet(1, second, command.sliced(1000))));
        QCOMPARE(out.packets.size(), 1);
        QCOMPARE(out.packets[0].payload, QByteArray("/D\x01", 3));
        QVERIFY(!h.sign().session(0).device().displayOn());
    }

    void rootListingAsThePcReadsIt()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        const std::optional<QByteArray> empty = pc.download("$ROOT$");
        QVERIFY(empty);
        // After the first 4 bytes come the number of files, the record length, the capacity and
        // the free space, 4 bytes each; with an empty store the last two are equal.
        QCOMPARE(empty->toHex(),
                 (le32(16) + le32(0) + le32(28) + le32(kCapacity) + le32(kCapacity)).toHex());

        QCOMPARE(pc.upload("0000.emb", "page"), 0u);
        put(h, "fonts.lst", "f", 32);
        const std::optional<QByteArray> root = pc.download("$ROOT$");
        QVERIFY(root);
        QCOMPARE(root->toHex(),
                 (le32(16) + le32(2) + le32(28) + le32(kCapacity) + le32(kCapacity - 5) +
                  record("0000.emb", "page") + record("fonts.lst", "f", 32))
                     .toHex());
    }

    // The rows map outcomes to the number read from "$ERROR$": 0 done, 1 no such file, 2 new name
    // not allowed, 3 new name taken, 4 unknown command, 5 names missing. The file list shows
    // whether a refused command changed anything.
    void commandChannel_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("error");
        // Every row starts with a.txt, b.txt, c.txt and the system file os.sys.
        const QStringList all{"a.txt", "b.txt", "c.txt", "os.sys"};
        QTest::newRow("remove two")
            << QByteArray("remove a.txt c.txt ") << QStringList{"b.txt", "os.sys"} << 0;
        // A missing name does not undo the rest: a.txt is gone although the error is 1.
        QTest::newRow("remove one that is missing")
            << QByteArray("remove a.txt none ") << QStringList{"b.txt", "c.txt", "os.sys"} << 1;
        QTest::newRow("remove without names") << QByteArray("remove ") << all << 5;
        QTest::newRow("remove a path") << QByteArray("remove ../a.txt ") << all << 1;
        QTest::newRow("rename") << QByteArray("rename a.txt d.txt")
                                << QStringList{"b.txt", "c.txt", "d.txt", "os.sys"} << 0;
        QTest::newRow("rename a missing file") << QByteArray("rename none d.txt") << all << 1;
        QTest::newRow("rename onto another file") << QByteArray("rename a.txt b.txt") << all << 3;
        QTest::newRow("rename to a channel name") << QByteArray("rename a.txt $CMD$") << all << 2;
        QTest::newRow("rename to 13 characters")
            << QByteArray("rename a.txt thirteen.char") << all << 2;
        QTest::newRow("rename to a path") << QByteArray("rename a.txt ../x") << all << 2;
        QTest::newRow("rename without a new name") << QByteArray("rename a.txt") << all << 5;
        QTest::newRow("clear keeps the system files")
            << QByteArray("clear ") << QStringList{"os.sys"} << 0;
        QTest::newRow("unknown command") << QByteArray("format everything") << all << 4;
        // An upload of 0 bytes has no writes, so the sign has to judge the text without having
        // received any data.
        QTest::newRow("empty text") << QByteArray("") << all << 4;
    }
    void commandChannel()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, after);
        QFETCH(int, error);
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            QCOMPARE(pc.upload(name, name), 0u);
        put(h, "os.sys", "sys", 32);
        const std::optional<int32_t> result = pc.command(text);
        QVERIFY(result);
        QCOMPARE(*result, error);
        QCOMPARE(names(h), after);
    }

    void renamedFileKeepsItsContents()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        QCOMPARE(pc.upload("old.txt", QByteArray(1300, 'o')), 0u);
        QCOMPARE(pc.command("rename old.txt new.txt"), std::optional<int32_t>(0));
        QCOMPARE(pc.download("new.txt"), std::optional<QByteArray>(QByteArray(1300, 'o')));
        QVERIFY(!pc.download("old.txt"));
        // The next command's result replaces the last one.
        QCOMPARE(pc.command("rename old.txt x.txt"), std::optional<int32_t>(1));
        QCOMPARE(pc.command("remove new.txt "), std::optional<int32_t>(0));
    }

    // Uploading the text succeeds even when the sign refuses it, so the verdict has to be read
    // from "$ERROR$". The refused "on" comes while the display is off and leaves it off; the last
    // text turns it on again from its second line.
    void powerFollowsTheConfigurationText()
    {
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        const sg::sim::TSignDevice &device = h.sign().session(0).device();
        QCOMPARE(pc.upload("$CFG$", "poweroff=1\r\n\r\n"), 0u);
        QVERIFY(!device.displayOn());
        QCOMPARE(pc.download("$ERROR$"), std::optional<QByteArray>(le32(0)));
        QCOMPARE(pc.upload("$CFG$", "poweroff=on\r\n\r\n"), 0u);
        QVERIFY(!device.displayOn());
        QCOMPARE(pc.download("$ERROR$"), std::optional<QByteArray>(le32(6)));
        QCOMPARE(pc.upload("$CFG$", "brightness=3\r\npoweroff=0\r\n\r\n"), 0u);
        QVERIFY(device.displayOn());
    }

    // The PC sends a closing byte five times 100 ms apart at level 3 (same packet id), and at
    // levels 0 and 1 again when it missed the ack (same sequence byte).
    void closingByteIsActedOnOnce_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("letter");
        QTest::addColumn<QString>("action");
        for (int level : {0, 1, 3}) {
            QTest::addRow("level %d, y", level)
                << level << QByteArray("y") << QStringLiteral("closing 'y': exchange ended");
            QTest::addRow("level %d, z", level)
                << level << QByteArray("z") << QStringLiteral("sign restarted (closing 'z')");
        }
    }
    // Sequence byte and packet id stay the same through all five sends, so the first is acted on
    // and the other 4 are logged as repeats. The wait moves the harness clock by the 100 ms
    // between sends.
    void closingByteIsActedOnOnce()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, letter);
        QFETCH(QString, action);
        TSignHarness h(TSignHarness::atLevel(level));
        THeader closing;
        closing.level = uint8_t(level);
        closing.seq = 4;
        closing.flags = level == 3 ? 0x40 : 0;
        closing.id = 4321;
        const QByteArray bytes =
            level == 3 ? packet(3, closing, letter) : kReset3 + packet(1, closing, letter);
        for (int i = 0; i < 5; ++i) {
            h.feed(bytes);
            h.wait(100ms);
        }
        QCOMPARE(h.transcript().filter(action).size(), 1);
        QCOMPARE(h.transcript().filter(QStringLiteral("-> repeat")).size(), 4);
    }

    void restartForgetsOpenFilesButKeepsTheStore_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<QString>("why");
        QTest::newRow("$CMD$ restart")
            << 3 << QByteArray("$CMD$") << QStringLiteral("$CMD$ restart");
        QTest::newRow("closing z") << 3 << QByteArray("z") << QStringLiteral("closing 'z'");
        QTest::newRow("^restart, level 3")
            << 3 << QByteArray("^restart0001") << QStringLiteral("^restart");
        QTest::newRow("^restart to all")
            << 3 << QByteArray("^restart0000") << QStringLiteral("^restart");
    }
    // One file is complete and one still open when the restart comes. Afterwards the old handle
    // must be refused while the finished file can still be downloaded, which tells the two kinds
    // of state apart.
    void restartForgetsOpenFilesButKeepsTheStore()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, how);
        QFETCH(QString, why);
        TSignHarness h(TSignHarness::atLevel(level));
        TRequester pc(h);
        QCOMPARE(pc.upload("kept.txt", "kept"), 0u);
        const uint32_t open = pc.create("half.txt", 10);
        QVERIFY(open != 0);
        if (how == "$CMD$") {
            QCOMPARE(pc.upload("$CMD$", "restart"), 0u);
        } else if (how == "z") {
            THeader closing;
            closing.flags = 0x40;
            // TRequester numbers its packets from 1000 up, so 77 cannot match the packet before it
            // and be taken for a repeat.
            closing.id = 77;
            QVERIFY(h.feed(packet(3, closing, "z")).isEmpty());
        } else {
            QVERIFY(h.feed(how).isEmpty());
        }
        QCOMPARE(h.transcript().filter(QStringLiteral("sign restarted (%1)").arg(why)).size(), 1);
        QCOMPARE(pc.write(open, 0, "0123456789"), 1u);
        QCOMPARE(pc.download("kept.txt"), std::optional<QByteArray>("kept"));
    }

    void rawCommandsAmidNoise_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("clears");
        QTest::newRow("level 0 clear") << 0 << QByteArray("^clear0001") << 0 << 1;
        QTest::newRow("level 1 restart") << 1 << QByteArray("^restart0001") << 1 << 0;
        // A broken-off "^rest" comes first; the search has to start afresh at the second '^' to
        // find the command.
        QTest::newRow("after noise") << 1 << QByteArray("x^rest^restart0001") << 1 << 0;
        QTest::newRow("lower-case digits") << 1 << QByteArray("^restart00a1") << 0 << 0;
        QTest::newRow("too few digits") << 0 << QByteArray("^clear001") << 0 << 0;
        QTest::newRow("other address") << 0 << QByteArray("^clear0002") << 0 << 0;
        // The first two digits are the group and the last two the address: 05 is not this sign's
        // group, though address 01 fits.
        QTest::newRow("other group") << 3 << QByteArray("^restart0501") << 0 << 0;
        QTest::newRow("twice") << 3 << QByteArray("^clear0001^clear0001") << 0 << 2;
    }
    // Raw commands get no answer, so the transcript and the store tell what happened. msg.emb has
    // attribute 0, so a clear removes it and a restart does not.
    void rawCommandsAmidNoise()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, text);
        QFETCH(int, restarts);
        QFETCH(int, clears);
        TSignHarness h(TSignHarness::atLevel(level));
        put(h, "msg.emb", "m");
        QVERIFY(h.feed(text).isEmpty());
        QCOMPARE(h.transcript().filter(QStringLiteral("sign restarted (^restart)")).size(),
                 restarts);
        QCOMPARE(h.transcript().filter(QStringLiteral("memory cleared (^clear)")).size(), clears);
        QCOMPARE(bool(h.store().find("msg.emb")), clears == 0);
    }
};

QTEST_GUILESS_MAIN(TestSimFiles)
#include "tst_simfiles.moc"
