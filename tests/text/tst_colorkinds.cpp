/*
 * Checks the colour kinds: how a kind is adapted to a colour type, which kinds a type's list
 * offers and at which index, and which fore and back colours a kind gives. Types, kinds and
 * indexes are all plain numbers here, so the order of the columns matters. The tables hang
 * together: the index expected for a kind follows from its adapted kind and the list of that type.
 * Tests that need a TSGColor make their own, so no cycle position carries over between them.
 */
#include "text/colorkinds.h"
#include "text/colorlist.h"
#include "text/sgcolor.h"

#include <QTest>

using namespace sg;

class TestColorKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void adaptation_data()
    {
        // QTest runs adaptation() once for each row; the column names and types must match its
        // QFETCH calls.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("adapted");
        QTest::newRow("single: invert pair") << 0 << 16 << 12;
        QTest::newRow("single: white") << 0 << 21 << 0;
        QTest::newRow("single: rainbow") << 0 << 3 << 0;
        QTest::newRow("single: custom kept") << 0 << 26 << 26;
        QTest::newRow("bi: white") << 1 << 21 << 2;
        QTest::newRow("bi: blue") << 1 << 22 << 1;
        QTest::newRow("bi: cyan") << 1 << 23 << 1;
        QTest::newRow("bi: purple") << 1 << 24 << 0;
        QTest::newRow("bi: rainbow6") << 1 << 25 << 3;
        QTest::newRow("bi: rainbow3 kept") << 1 << 5 << 5;
        QTest::newRow("tri: blue kept") << 2 << 22 << 22;
        QTest::newRow("bi 64: blue kept") << 4 << 22 << 22;
    }
    void adaptation()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(int, adapted);
        QCOMPARE(AdaptColorKind(kind, type), adapted);
    }

    void colourListItems()
    {
        QCOMPARE(ColorListKinds(0), QList<int>({0, 12}));
        QCOMPARE(ColorListKinds(3), QList<int>({0, 27, 28, 29, 30, 31, 32, 12}));
        QCOMPARE(ColorListKinds(6), QList<int>({0, 27, 28, 29, 30, 31, 32, 12, 26}));
        // Type 7 has one item more than type 1 and ends in the custom kind, 26.
        QCOMPARE(ColorListKinds(1).size(), 21);
        QCOMPARE(ColorListKinds(7).size(), 22);
        QCOMPARE(ColorListKinds(7).last(), 26);
        // The order is that of the list, not of the numbers: kind 22 stands at index 3, kind 25 at
        // 12 and kind 8 at 13. kindToItem_data() relies on these places.
        const QList<int> tri = {21, 0, 1,  22, 2,  23, 24, 3,  4,  5,  6,  7,  25,
                                8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        QCOMPARE(ColorListKinds(2), tri);
        QCOMPARE(ColorListKinds(8), tri + QList<int>{26});
        // An index outside the list still gives a kind: -3 gives the first item of type 2, and 100
        // on the 21 items of type 1 gives 0.
        QCOMPARE(ColorListKind(2, -3), 21);
        QCOMPARE(ColorListKind(1, 100), 0);
        QCOMPARE(ColorListKind(6, 8), 26);
        // Item 4 of type 3 is kind 30, one of the levels 27 to 32, and it too goes by the name
        // RED.
        QCOMPARE(ColorKindName(ColorListKind(3, 4)), QStringLiteral("RED"));
        QCOMPARE(ColorKindName(25), QStringLiteral("RAINBOW6"));
        QCOMPARE(ColorKindName(26), QStringLiteral("CUSTOM"));
        QCOMPARE(ColorKindName(40), QString());
    }

    void kindToItem_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        // Kind 16 is not in the list {0, 12} itself; it is adapted to 12 first, which stands at
        // index 1. In the same way kind 15 on type 3 ends at index 7.
        QTest::newRow("0: invert") << 0 << 16 << 1;
        QTest::newRow("0: blue") << 0 << 22 << 0;
        QTest::newRow("3: level") << 3 << 29 << 3;
        QTest::newRow("3: invert") << 3 << 15 << 7;
        // A kind without an item gives index 0, the same value as a match on the first item.
        QTest::newRow("3: custom has no item") << 3 << 26 << 0;
        QTest::newRow("6: custom") << 6 << 26 << 8;
        QTest::newRow("6: green") << 6 << 1 << 0;
        QTest::newRow("1: white") << 1 << 21 << 2;
        QTest::newRow("1: blue") << 1 << 22 << 1;
        QTest::newRow("1: cyan") << 1 << 23 << 1;
        QTest::newRow("1: purple") << 1 << 24 << 0;
        QTest::newRow("1: rainbow6") << 1 << 25 << 3;
        QTest::newRow("1: level") << 1 << 30 << 0;
        QTest::newRow("1: custom has no item") << 1 << 26 << 0;
        QTest::newRow("4: custom") << 4 << 26 << 21;
        QTest::newRow("4: invert9") << 4 << 20 << 20;
        QTest::newRow("2: white") << 2 << 21 << 0;
        QTest::newRow("2: blue") << 2 << 22 << 3;
        QTest::newRow("2: rainbow6") << 2 << 25 << 12;
        QTest::newRow("2: mixture1") << 2 << 8 << 13;
        QTest::newRow("2: invert9") << 2 << 20 << 25;
        QTest::newRow("2: level") << 2 << 28 << 0;
        QTest::newRow("5: custom") << 5 << 26 << 26;
        QTest::newRow("8: unknown kind") << 8 << 77 << 0;
    }
    void kindToItem()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(int, index);
        QCOMPARE(ColorListIndex(type, kind), index);
    }

    void kindsGiveTheirColours_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<int>("fore");
        // The column is uint, so its values need the u suffix: QTest checks the type of each value
        // against its column. Colours have red in the lowest byte: 0x0000FF is red and 0xFFFF00 is
        // cyan.
        QTest::addColumn<uint>("back");
        // Page background 0x123456 wherever the kind shows the page behind the glyph.
        QTest::newRow("blue on bi-colour paints green")
            << 1 << 22 << false << 0x00FF00 << 0x123456u;
        QTest::newRow("invert5 on single: black on red") << 0 << 16 << false << 0 << 0x0000FFu;
        QTest::newRow("invert9") << 2 << 20 << false << 0x00FF00 << 0x00FFFFu;
        QTest::newRow("invert4 inverted") << 2 << 15 << true << 0 << 0xFF00FFu;
        QTest::newRow("white") << 2 << 21 << false << 0xFFFFFF << 0x123456u;
        QTest::newRow("purple") << 5 << 24 << false << 0xFF00FF << 0x123456u;
        // Inverting leaves the red glyph as it is and complements the page behind it: 0x123456
        // becomes 0xFFFFFF - 0x123456 = 0xEDCBA9.
        QTest::newRow("background inverted") << 2 << 0 << true << 0x0000FF << 0xEDCBA9u;
        QTest::newRow("brightness level") << 3 << 27 << false << 0x0000DF << 0x123456u;
        QTest::newRow("last level") << 6 << 32 << false << 0x00003F << 0x123456u;
        QTest::newRow("pattern") << 2 << 4 << false << -1 << 0u;
        QTest::newRow("unknown kind is red") << 2 << 99 << false << 0x0000FF << 0x123456u;
        QTest::newRow("custom pair") << 0 << 26 << false << 0x00FF00 << 0x654321u;
    }
    void kindsGiveTheirColours()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(bool, invert);
        QFETCH(int, fore);
        QFETCH(uint, back);
        TSGColor color;
        color.Background = 0x123456;
        // High bits of a stored pair must not turn it into a palette or effect code.
        color.CustomFore = 0xFF00FF00;
        // Just the low 24 bits are expected back: 0xFF00FF00 gives 0x00FF00 and 0x01654321 gives
        // 0x654321. The pair is set for every row, but only the custom row expects to see it.
        color.CustomBack = 0x01654321;
        color.SetKind(kind, invert, type);
        QCOMPARE(color.ForeColor(), fore);
        QCOMPARE(color.BackColor(), TColorValue(back));
        QCOMPARE(color.Invert, invert);
    }

    void perCharacterEffectCyclesYellowGreenRed()
    {
        TSGColor color;
        // Reading ForeColor() moves this kind on to its next colour, so the four reads below must
        // stay in order and an extra one would shift the rest. The fourth is back at yellow, while
        // the back colour is black.
        color.SetKind(8, false, 2);
        QCOMPARE(color.ForeColor(), 0x00FFFF);
        QCOMPARE(color.ForeColor(), 0x00FF00);
        QCOMPARE(color.ForeColor(), 0x0000FF);
        QCOMPARE(color.ForeColor(), 0x00FFFF);
        QCOMPARE(color.BackColor(), 0u);
    }

    void cycleWrapsFromThree()
    {
        TSGColor color;
        color.CycleIndex = 1;
        color.NextCycle();
        QCOMPARE(color.CycleIndex, 2);
        color.NextCycle();
        QCOMPARE(color.CycleIndex, 0);
        // A value already past the three positions must come back to 0 as well, not count on to 6.
        color.CycleIndex = 5;
        color.NextCycle();
        QCOMPARE(color.CycleIndex, 0);
    }

    void codes()
    {
        QVERIFY(IsPaletteCode(PaletteCode(pcMagenta)));
        // A plain white must not pass for a palette code, or it would be looked up instead of
        // painted as it is.
        QVERIFY(!IsPaletteCode(0x00FFFFFF));
        QVERIFY(IsEffectCode(EffectCode(9)));
        QCOMPARE(EffectOf(EffectCode(7)), 7);
        QCOMPARE(PaletteColorValue(pcCyan), 0xFFFF00u);
        QCOMPARE(PaletteColorValue(pcYellow), 0x00FFFFu);
    }
};

// The tests need no window or screen, so the main function sets up no GUI application. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestColorKinds)
#include "tst_colorkinds.moc"
