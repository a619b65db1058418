/*
 * Pins down how 32-bit item codes are sorted into classes and taken apart. Table rows pass one
 * code at a time through four independent predicates, and objectCodes() covers building codes from
 * a family and an index, splitting them again, and refusing indexes that do not fit.
 */
#include "base/errors.h"
#include "text/itemcodes.h"

#include <QTest>

using namespace sg;

class TestItemCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classification_data()
    {
        // QTest matches value and column types exactly, hence the explicit uint in the rows.
        QTest::addColumn<uint>("code");
        QTest::addColumn<bool>("printable");
        QTest::addColumn<bool>("hard");
        QTest::addColumn<bool>("lineEnding");
        QTest::addColumn<bool>("punctuation");
        QTest::newRow("letter") << uint('a') << true << true << false << false;
        QTest::newRow("underscore is a word character")
            << uint('_') << true << true << false << false;
        QTest::newRow("space") << 32u << true << true << false << true;
        QTest::newRow("comma") << uint(',') << true << true << false << true;
        QTest::newRow("at sign") << uint('@') << true << true << false << true;
        QTest::newRow("backquote") << uint('`') << true << true << false << true;
        QTest::newRow("tilde") << uint('~') << true << true << false << true;
        QTest::newRow("digit") << uint('7') << true << true << false << false;
        // The end is the only line ending in this table that is not a hard item.
        QTest::newRow("end") << uint(icEnd) << false << false << true << true;
        QTest::newRow("soft break") << uint(icSoftBreak) << false << false << false << false;
        QTest::newRow("paragraph") << uint(icParagraph) << false << true << true << true;
        QTest::newRow("page break") << uint(icPageBreak) << false << true << true << true;
        QTest::newRow("tab") << uint(icTab) << true << true << false << true;
        QTest::newRow("font switch") << uint(icFont + 3) << false << false << false << false;
        QTest::newRow("colour switch") << uint(icColor + 2) << false << false << false << false;
        QTest::newRow("picture") << uint(icBitmap + 1) << true << true << false << false;
        QTest::newRow("time") << uint(icTime) << true << true << false << false;
        QTest::newRow("sensor") << uint(icTemperature + 9) << true << true << false << false;
        // Largest index: the low 16 bits are full and the family must still be recognised.
        QTest::newRow("counter") << uint(icCounter + 0xFFFF) << true << true << false << false;
        QTest::newRow("paragraph format") << uint(icParaFormat) << false << false << false << false;
    }
    void classification()
    {
        QFETCH(uint, code);
        QFETCH(bool, printable);
        QFETCH(bool, hard);
        QFETCH(bool, lineEnding);
        QFETCH(bool, punctuation);
        QCOMPARE(IsPrintable(code), printable);
        QCOMPARE(IsHardItem(code), hard);
        QCOMPARE(IsLineEnding(code), lineEnding);
        QCOMPARE(IsPunctuation(code), punctuation);
    }

    void objectCodes()
    {
        // The family sits in the upper 16 bits and the index in the lower 16: 0xFF030000 with
        // 0xFFFF.
        QCOMPARE(ObjectCode(icBitmap, 0xFFFF), 0xFF03FFFFu);
        QCOMPARE(FamilyOf(0xFF03FFFFu), icBitmap);
        QCOMPARE(ObjectIndexOf(0xFF03FFFFu), 0xFFFF);
        // 65536 would carry into the family bits and turn the code into one of another family.
        QVERIFY_THROWS_EXCEPTION(Exception, ObjectCode(icBitmap, 0x10000));
        QVERIFY_THROWS_EXCEPTION(Exception, ObjectCode(icBitmap, -1));

        QCOMPARE(ColorKindCode(26), 0xFF02001Au);
        QVERIFY(!IsCustomColorCode(ColorKindCode(26)));
        // Bit 0x8000 marks a custom colour, which leaves 15 bits for the index: 0xFF020000 +
        // 0x8000 + 0x7FFF = 0xFF02FFFF. Index 0x8000 would collide with the mark and is refused.
        QCOMPARE(CustomColorCode(0x7FFF), 0xFF02FFFFu);
        QVERIFY(IsCustomColorCode(0xFF028005u));
        QCOMPARE(CustomColorIndexOf(0xFF028005u), 5);
        QVERIFY_THROWS_EXCEPTION(Exception, CustomColorCode(0x8000));

        QVERIFY(IsCharacterCode(0xFEFFFFFFu));
        QCOMPARE(CharacterOf(0x20ACu), u'\u20ac');
        QVERIFY(IsBreakOpportunity(icTab));
        // A paragraph mark ends the line itself, so it is not a place to wrap.
        QVERIFY(!IsBreakOpportunity(icParagraph));
    }
};

QTEST_GUILESS_MAIN(TestItemCodes)
#include "tst_itemcodes.moc"
