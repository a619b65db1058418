// The agreed command line of sgsim.

#include "simoptions.h"

#include "base/errors.h"

#include <QTest>

using namespace sg::sim;

// Checks parseSimOptions() from both sides: which settings a command line yields and which command
// lines it refuses. The first three tests read the returned TSimOptions field by field, for an
// empty list, for a line using nearly the whole set and for several signs. The badUsage rows each
// hold a complete argument list that must end in sg::Exception. Some rules concern combinations,
// such as --modem-result needing --modem, so a row may need more than one option to reach the rule
// it is about.
class TestSimOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults()
    {
        // The list holds arguments alone, without the program name, so an empty one means that
        // nothing was asked for.
        const TSimOptions o = parseSimOptions({});
        QCOMPARE(o.sign.sign.level, 3);
        // Without --sign there is still one sign on the line, at address 1 in group 0.
        QCOMPARE(o.sign.signs.size(), size_t(1));
        QCOMPARE(o.sign.signs[0].address, uint8_t(1));
        QCOMPARE(o.sign.signs[0].group, uint8_t(0));
        // At baud 0 the byte time is zero, so the line is not paced.
        QCOMPARE(o.sign.baud, 0);
        QVERIFY(!o.sign.modem);
        QCOMPARE(o.sign.modemSettings.dialResult, QByteArray("CONNECT 9600"));
        QCOMPARE(o.sign.modemSettings.guard, std::chrono::milliseconds(1000));
        // Zero can come from the default but not from the user: badUsage has a row that refuses
        // --drop-every 0.
        QCOMPARE(o.sign.sign.dropEvery, 0);
        QCOMPARE(o.sign.sign.corruptEvery, 0);
        QCOMPARE(o.sign.sign.staleEvery, 0);
        QCOMPARE(o.sign.sign.turnaround, std::chrono::milliseconds(0));
        // An empty string means the option was not given. It cannot be typed for --store, where
        // badUsage has "--store=" refused.
        QVERIFY(o.link.isEmpty() && o.storeDir.isEmpty() && o.transcript.isEmpty());
        QCOMPARE(o.sign.sign.traits.width, 128);
        QCOMPARE(o.sign.sign.traits.height, 32);
        // The field is the reverse of its option: it starts true and --info-without-end makes it
        // false.
        QVERIFY(o.sign.sign.traits.infoEnd);
    }

    void everyOption()
    {
        // Both spellings are covered, "--level" with its value as the next argument and
        // "--address=7" in one. The values differ from the defaults, so a check cannot pass on an
        // option that was ignored, and 4, 5 and 6 would show up a mix-up among the three counters.
        const TSimOptions o = parseSimOptions({"--level",
                                               "1",
                                               "--address=7",
                                               "--group",
                                               "3",
                                               "--link",
                                               "/tmp/sign",
                                               "--store",
                                               "/tmp/store",
                                               "--baud",
                                               "9600",
                                               "--modem",
                                               "--modem-result",
                                               "BUSY",
                                               "--guard-ms",
                                               "50",
                                               "--drop-every",
                                               "4",
                                               "--corrupt-every",
                                               "5",
                                               "--stale-every",
                                               "6",
                                               "--turnaround-ms",
                                               "20",
                                               "--transcript",
                                               "/tmp/t.log",
                                               "--size",
                                               "64x16",
                                               "--info-without-end"});
        QCOMPARE(o.sign.sign.level, 1);
        // --address and --group change the one default sign; they do not add another.
        QCOMPARE(o.sign.signs.size(), size_t(1));
        QCOMPARE(o.sign.signs[0].address, uint8_t(7));
        QCOMPARE(o.sign.signs[0].group, uint8_t(3));
        QCOMPARE(o.link, QStringLiteral("/tmp/sign"));
        QCOMPARE(o.storeDir, QStringLiteral("/tmp/store"));
        QCOMPARE(o.sign.baud, 9600);
        QVERIFY(o.sign.modem);
        QCOMPARE(o.sign.modemSettings.dialResult, QByteArray("BUSY"));
        QCOMPARE(o.sign.modemSettings.guard, std::chrono::milliseconds(50));
        QCOMPARE(o.sign.sign.dropEvery, 4);
        QCOMPARE(o.sign.sign.corruptEvery, 5);
        QCOMPARE(o.sign.sign.staleEvery, 6);
        QCOMPARE(o.sign.sign.turnaround, std::chrono::milliseconds(20));
        QCOMPARE(o.transcript, QStringLiteral("/tmp/t.log"));
        QCOMPARE(o.sign.sign.traits.width, 64);
        QCOMPARE(o.sign.sign.traits.height, 16);
        QVERIFY(!o.sign.sign.traits.infoEnd);
        // Help is reported as a flag in the result rather than by an exception.
        QVERIFY(parseSimOptions({"--help"}).help);
    }

    void signsOnOneLine()
    {
        // The value is an address with an optional group: "1" leaves the group at 0, "2:5" gives
        // address 2 in group 5. Address 255 is accepted here, while 256 is refused in badUsage.
        const TSimOptions o = parseSimOptions({"--sign", "1", "--sign=2:5", "--sign", "255:0"});
        // Three entries, not four: the first --sign takes the place of the default sign. They stay
        // in the order given.
        QCOMPARE(o.sign.signs.size(), size_t(3));
        QCOMPARE(o.sign.signs[0].address, uint8_t(1));
        QCOMPARE(o.sign.signs[0].group, uint8_t(0));
        QCOMPARE(o.sign.signs[1].address, uint8_t(2));
        QCOMPARE(o.sign.signs[1].group, uint8_t(5));
        QCOMPARE(o.sign.signs[2].address, uint8_t(255));
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        // Levels 2 and 4 lie on either side of 3, which is accepted, as is level 1 in
        // everyOption().
        QTest::newRow("level 2") << QStringList{"--level", "2"};
        QTest::newRow("level 4") << QStringList{"--level", "4"};
        QTest::newRow("address 0") << QStringList{"--address", "0"};
        QTest::newRow("address 256") << QStringList{"--address", "256"};
        QTest::newRow("group not a number") << QStringList{"--group", "x"};
        QTest::newRow("negative baud") << QStringList{"--baud", "-1"};
        QTest::newRow("drop every 0") << QStringList{"--drop-every", "0"};
        QTest::newRow("missing value") << QStringList{"--link"};
        QTest::newRow("empty value") << QStringList{"--store="};
        QTest::newRow("unknown option") << QStringList{"--speed", "9600"};
        QTest::newRow("positional") << QStringList{"extra"};
        // Giving an option twice is an error even for a valid value; --sign is the one shown to be
        // repeatable.
        QTest::newRow("twice") << QStringList{"--level", "1", "--level", "3"};
        QTest::newRow("flag with value") << QStringList{"--modem=1"};
        QTest::newRow("modem result without modem") << QStringList{"--modem-result", "BUSY"};
        QTest::newRow("sign at address 0") << QStringList{"--sign", "0"};
        QTest::newRow("sign in group 256") << QStringList{"--sign", "1:256"};
        QTest::newRow("sign with three fields") << QStringList{"--sign", "1:2:3"};
        QTest::newRow("sign without address") << QStringList{"--sign", ":2"};
        // The groups differ, 0 and 1, but the address alone must be unique.
        QTest::newRow("two signs at one address") << QStringList{"--sign", "2", "--sign", "2:1"};
        // --sign shuts out both --address and --group. This row has --sign first and the next has
        // it last, so the order must not matter.
        QTest::newRow("sign and address") << QStringList{"--sign", "1", "--address", "2"};
        QTest::newRow("sign and group") << QStringList{"--group", "1", "--sign", "2"};
        QTest::newRow("size 0 wide") << QStringList{"--size", "0x32"};
        QTest::newRow("size 8193 high") << QStringList{"--size", "16x8193"};
        QTest::newRow("size of one side") << QStringList{"--size", "128"};
        QTest::newRow("size of three sides") << QStringList{"--size", "1x2x3"};
        QTest::newRow("info flag with value") << QStringList{"--info-without-end=1"};
        // --modem is there so that the line break is the only mistake; without it the row would
        // fail for the reason tested further up.
        QTest::newRow("result of two lines") << QStringList{"--modem", "--modem-result", "A\nB"};
    }
    void badUsage()
    {
        QFETCH(QStringList, args);
        // Any sg::Exception passes and its text is not compared. A new row should therefore hold a
        // single mistake, or it may pass on the wrong one.
        QVERIFY_THROWS_EXCEPTION(sg::Exception, parseSimOptions(args));
    }
};

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_simoptions.moc"
