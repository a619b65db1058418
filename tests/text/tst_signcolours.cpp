/*
 * Checks how colours are cut down to what a sign can show: one value through SnapColor, the fixed
 * palette and its nearest-entry search, and whole images through ReducePicture. A number selects
 * the sign type and so the rule that applies. The snap rows hold red in the low byte, while QRgb
 * holds it in bits 16 to 23, so hexadecimal values can't be copied between the two kinds of test.
 */
#include "text/reducepicture.h"
#include "text/signpalette.h"
#include "text/snapcolor.h"

#include <QTest>

using namespace sg;

class TestSignColours : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snap_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<uint>("snapped");
        // In types 0 to 2 a channel of 128 or more becomes 255 and a lower one keeps its value, so
        // 0x80 gives 0xFF but 0x7F stays. ReducePicture differs here: it turns dim channels to 0.
        QTest::newRow("0: red lit") << 0 << 0x00FFFFu << 0x0000FFu;
        QTest::newRow("0: red below half kept") << 0 << 0x000064u << 0x000064u;
        QTest::newRow("1: green 128 lit, blue dropped") << 1 << 0x7F80FFu << 0x00FFFFu;
        QTest::newRow("1: dim kept") << 1 << 0x00407Fu << 0x00407Fu;
        QTest::newRow("2: all channels") << 2 << 0x7F80FFu << 0x7FFFFFu;
        // Types 3 to 5 work in steps of 32 and give the top of the step: 0x12 becomes 0x1F, 0x34
        // becomes 0x3F and 0x40 becomes 0x5F. Type 3 leaves black at 0, but type 4 lifts it to
        // 0x1F in both channels.
        QTest::newRow("3: green only gives lowest red") << 3 << 0x008000u << 0x00001Fu;
        QTest::newRow("3: red level") << 3 << 0x000040u << 0x00005Fu;
        QTest::newRow("3: black stays black") << 3 << 0x000000u << 0x000000u;
        QTest::newRow("4: red and green levels") << 4 << 0x123456u << 0x003F5Fu;
        QTest::newRow("4: black") << 4 << 0x000000u << 0x001F1Fu;
        QTest::newRow("5: three levels") << 5 << 0x123456u << 0x1F3F5Fu;
        QTest::newRow("6: red only") << 6 << 0x123456u << 0x000056u;
        QTest::newRow("7: red and green") << 7 << 0x123456u << 0x003456u;
        QTest::newRow("8: unchanged") << 8 << 0x123456u << 0x123456u;
        QTest::newRow("high byte ignored") << 8 << 0xFF123456u << 0x123456u;
    }
    void snap()
    {
        QFETCH(int, type);
        QFETCH(uint, rgb);
        QFETCH(uint, snapped);
        QCOMPARE(SnapColor(rgb, type), TColorValue(snapped));
    }

    void paletteEntries()
    {
        const QList<QRgb> &p = SignPalette();
        QCOMPARE(p.size(), 256);
        // In the first eight entries the index is a bit mask: 1 is red, 2 is green and 4 is blue.
        QCOMPARE(p[0], qRgb(0, 0, 0));
        QCOMPARE(p[1], qRgb(255, 0, 0));
        QCOMPARE(p[2], qRgb(0, 255, 0));
        QCOMPARE(p[3], qRgb(255, 255, 0));
        QCOMPARE(p[4], qRgb(0, 0, 255));
        QCOMPARE(p[5], qRgb(255, 0, 255));
        QCOMPARE(p[6], qRgb(0, 255, 255));
        QCOMPARE(p[7], qRgb(255, 255, 255));
        // From here the index is 8 + 64 * blue + 8 * green + red, each a position in the eight
        // levels listed below. Entry 255 is 8 + 3 * 64 + 6 * 8 + 7, which is blue 0x7F, green 0xDF
        // and red 0xFF.
        QCOMPARE(p[8], qRgb(0, 0, 0));
        QCOMPARE(p[9], qRgb(0x3F, 0, 0));
        QCOMPARE(p[16], qRgb(0, 0x3F, 0));
        QCOMPARE(p[8 + 8 * 3 + 5], qRgb(0xBF, 0x7F, 0));
        QCOMPARE(p[71], qRgb(0xFF, 0xFF, 0));
        QCOMPARE(p[72], qRgb(0, 0, 0x3F));
        QCOMPARE(p[255], qRgb(0xFF, 0xDF, 0x7F));
        // Every red x green level of the bi-colour 64 type is present.
        for (int r : {0, 0x3F, 0x5F, 0x7F, 0x9F, 0xBF, 0xDF, 0xFF}) {
            for (int g : {0, 0x3F, 0x5F, 0x7F, 0x9F, 0xBF, 0xDF, 0xFF})
                QVERIFY(p.contains(qRgb(r, g, 0)));
        }
    }

    void nearestEntry()
    {
        // Black is also entry 8 and full red also entry 15; the lower index must win.
        QCOMPARE(NearestSignPaletteIndex(qRgb(0, 0, 0)), 0);
        QCOMPARE(NearestSignPaletteIndex(qRgb(250, 5, 3)), 1);
        QCOMPARE(SignPalette()[NearestSignPaletteIndex(qRgb(100, 100, 100))], qRgb(95, 95, 95));
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(0x40, 0xBE, 0));
        picture.setPixel(1, 0, qRgb(255, 255, 255));
        const QImage indexed = ToSignPalette(picture);
        QCOMPARE(indexed.format(), QImage::Format_Indexed8);
        QCOMPARE(indexed.colorTable(), SignPalette());
        QCOMPARE(indexed.pixel(0, 0), qRgb(0x3F, 0xBF, 0));
        // The level table ends at blue 0x7F, so white exists only as entry 7.
        QCOMPARE(indexed.pixelIndex(1, 0), 7);
    }

    void reduce_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QRgb>("in");
        QTest::addColumn<QRgb>("out");
        const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), green = qRgb(0, 255, 0),
                   yellow = qRgb(255, 255, 0), magenta = qRgb(255, 0, 255);
        QTest::newRow("0: red") << 0 << qRgb(200, 10, 10) << red;
        // With a single colour, a bright pixel of another hue must still light up.
        QTest::newRow("0: green becomes red") << 0 << qRgb(10, 200, 10) << red;
        QTest::newRow("0: dark is black") << 0 << qRgb(127, 127, 127) << black;
        QTest::newRow("1: yellow") << 1 << qRgb(128, 128, 0) << yellow;
        // Type 1 has no blue, so blue alone turns green, while white and magenta turn red.
        QTest::newRow("1: blue becomes green") << 1 << qRgb(0, 0, 200) << green;
        QTest::newRow("1: cyan becomes green") << 1 << qRgb(0, 200, 200) << green;
        QTest::newRow("1: magenta becomes red") << 1 << qRgb(200, 0, 200) << red;
        QTest::newRow("1: white becomes red") << 1 << qRgb(255, 255, 255) << red;
        QTest::newRow("2: magenta") << 2 << qRgb(130, 127, 200) << magenta;
        QTest::newRow("3: left alone") << 3 << qRgb(130, 127, 200) << qRgb(130, 127, 200);
    }
    void reduce()
    {
        QFETCH(int, type);
        QFETCH(QRgb, in);
        QFETCH(QRgb, out);
        QImage picture(3, 2, QImage::Format_RGB888);
        picture.fill(in);
        ReducePicture(picture, type);
        // The 24-bit input is converted only when the type is reduced; type 3 leaves the image as
        // it was.
        QCOMPARE(picture.depth(), type <= 2 ? 32 : 24);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                QCOMPARE(picture.pixel(x, y), out);
        }
    }

    void reduceKeepsTheEightBitDepth()
    {
        QImage picture(3, 1, QImage::Format_Indexed8);
        // Cyan, white and dark become green, red and black, so pixel indexes 0, 1, 2 must be
        // rewritten as 2, 1, 0; changing the colour table alone would not do.
        picture.setColorTable({qRgb(10, 200, 220), qRgb(250, 250, 250), qRgb(20, 20, 20)});
        picture.setPixel(0, 0, 0);
        picture.setPixel(1, 0, 1);
        picture.setPixel(2, 0, 2);
        ReducePicture(picture, 1);
        QCOMPARE(picture.format(), QImage::Format_Indexed8);
        QCOMPARE(picture.colorTable(), SignPalette());
        QCOMPARE(picture.pixelIndex(0, 0), 2);
        QCOMPARE(picture.pixelIndex(1, 0), 1);
        QCOMPARE(picture.pixelIndex(2, 0), 0);
    }

    void reduceKeepsAlpha()
    {
        QImage picture(1, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(0, 0, 200, 100));
        ReducePicture(picture, 2);
        QCOMPARE(picture.pixel(0, 0), qRgba(0, 0, 255, 100));
    }
};

QTEST_GUILESS_MAIN(TestSignColours)
#include "tst_signcolours.moc"
