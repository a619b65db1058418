/*
 * Pins down the lookup tables and texts behind sign jobs: which byte, if any, closes an exchange,
 * which job kind a number stands for, and what captions and status lines read. The tests call free
 * functions with fixed inputs, so no sign or line takes part. The closing bytes come as rows, one
 * test run per row; the rest are plain comparisons.
 */
#include "signops/jobkinds.h"

#include <QTest>

using namespace sg;

class TestSignJobTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingBytePerKindAndLevel_data()
    {
        QTest::addColumn<uint>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("skippedFonts");
        QTest::addColumn<int>("closing"); // -1: none
        QTest::newRow("download") << 9u << 3 << false << int('y');
        QTest::newRow("list, level 0") << 10u << 0 << false << int('y');
        QTest::newRow("scan brightness") << 15u << 1 << false << int('y');
        QTest::newRow("restart") << 6u << 3 << false << -1;
        QTest::newRow("clear memory") << 3u << 1 << false << -1;
        QTest::newRow("config, level 3") << 0u << 3 << false << int('z');
        QTest::newRow("config, level 1") << 0u << 1 << false << -1;
        QTest::newRow("power on, level 0") << 4u << 0 << false << -1;
        QTest::newRow("brightness, level 3") << 13u << 3 << false << int('z');
        QTest::newRow("install") << 1u << 1 << false << int('z');
        // The one row that skips fonts: an install ends with 'z' at level 1 with the flag off, and
        // with no byte at level 3 with it on.
        QTest::newRow("install without fonts") << 1u << 3 << true << -1;
        QTest::newRow("baud rate, level 0") << 2u << 0 << false << int('z');
        QTest::newRow("temperature offset") << 14u << 1 << false << int('z');
        QTest::newRow("unlisted 7, level 0") << 7u << 0 << false << int('z');
        QTest::newRow("unlisted 99") << 99u << 3 << false << int('z');
    }
    void closingBytePerKindAndLevel()
    {
        QFETCH(uint, kind);
        QFETCH(int, level);
        QFETCH(bool, skippedFonts);
        QFETCH(int, closing);
        const std::optional<uint8_t> byte = ClosingByte(kind, level, skippedFonts);
        // A byte is never negative, so -1 can stand for an empty optional without hiding a real
        // value.
        QCOMPARE(byte ? int(*byte) : -1, closing);
    }

    void unlistedNumbersRunAsConfiguration()
    {
        QCOMPARE(JobKindOf(7), jkWriteConfig);
        QCOMPARE(JobKindOf(16), jkWriteConfig);
        QCOMPARE(JobKindOf(12), jkRemoveFiles);
    }

    void captionsAndStatusLines()
    {
        TCommSign sign;
        sign.Address = "12";
        sign.Name = "Gate";
        sign.Group = "B";
        QCOMPARE(SignCaption(sign), QStringLiteral("Sign #12, Gate, B"));
        // Called with a bare number, the caption keeps both separators around the empty name and
        // group.
        QCOMPARE(SignCaption(3), QStringLiteral("Sign #3, , "));

        QCOMPARE(SendingFileStatus("a.txt"), QStringLiteral("sending file a.txt..."));
        QCOMPARE(TransferringFileStatus("b.bmp"), QStringLiteral("Transfering b.bmp..."));
        QCOMPARE(ListingStatus(), QStringLiteral("Reading directory..."));
        QCOMPARE(RenamingStatus("a", "b"), QStringLiteral("Renaming a to b"));
        QVERIFY(SendingFileStatus("$CMD$").isEmpty());
        QVERIFY(ReadingStatus("$ROOT$").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSignJobTables)
#include "tst_signjobtables.moc"
