/*
 * Checks how glyphs are coloured and placed: plain colours, multi-colour patterns that fill the
 * ink, glyphs turned by a quarter, and the character codes of sign fonts. Patterns are first
 * painted into bare boxes, where single rows and columns can be compared with colour lists worked
 * out by hand. The later tests paint real glyphs through TSGColor and compare them with an ink
 * mask or with the cell they must stay in. A colour index runs through both parts: the caller
 * passes it in, some patterns advance it, and the next glyph continues from it.
 */
#include "text/effectpatterns.h"
#include "text/fontmeasurer.h"
#include "text/sgcolor.h"
#include "text/signfontcodes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace sg;

namespace {

// The alpha byte is set because QImage::pixel returns opaque values for an RGB32 image, which lets
// the tests compare without masking.
constexpr QRgb R = 0xFFFF0000u, Y = 0xFFFFFF00u, G = 0xFF00FF00u, C = 0xFF00FFFFu, B = 0xFF0000FFu,
               M = 0xFFFF00FFu, K = 0xFF000000u;

// The cycle is passed by reference: it selects the starting colour of patterns that continue and
// receives the index they leave behind. Tests that paint several patterns with one variable
// therefore set it again where the start matters.
QImage patternOf(int w, int h, int effect, bool invert, int descent, int32_t &cycle)
{
    QImage box(w, h, QImage::Format_RGB32);
    box.fill(Qt::black);
    PaintEffectPattern(box, effect, invert, descent, cycle);
    return box;
}

QList<QRgb> column(const QImage &image, int x)
{
    QList<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        out.append(image.pixel(x, y));
    return out;
}

QList<QRgb> row(const QImage &image, int y)
{
    QList<QRgb> out;
    for (int x = 0; x < image.width(); ++x)
        out.append(image.pixel(x, y));
    return out;
}

// Smoothing is off, so a pixel is either ink or background and the colour comparisons can be
// exact.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The ink of a glyph drawn in white on black, with metrics taken from its ink box.
struct Ink {
    // The glyph on black; a pixel of any other colour counts as ink.
    QImage mask;
    // The measured metrics, with A, B and C replaced by what the mask shows.
    TSGGlyphMetrics metrics;
};

// Paints the glyph with the pen at x and the cell's top at y, then finds the outermost inked
// columns. With x = 6 and ink in columns 7 to 28, A is 1 and B is 22, and C is the rest of the
// advance. The character must have ink: for a blank one right stays at -1 and B comes out
// negative.
Ink inkOf(QChar ch, int x, int y, QSize canvas)
{
    Ink ink;
    ink.mask = QImage(canvas, QImage::Format_RGB32);
    ink.mask.fill(Qt::black);
    TSGColor white;
    white.SetKind(21, false, 2);
    const QFont font = testFont();
    ink.metrics = TFontMeasurer(font).CharMetrics(ch);
    {
        QPainter p(&ink.mask);
        p.setFont(font);
        white.PaintGlyph(p, x, ink.metrics, ch, y);
    }
    int left = canvas.width(), right = -1;
    for (int px = 0; px < canvas.width(); ++px) {
        for (int py = 0; py < canvas.height(); ++py) {
            if (ink.mask.pixel(px, py) != K) {
                left = std::min(left, px);
                right = std::max(right, px);
            }
        }
    }
    ink.metrics.A = left - x;
    ink.metrics.B = right - left + 1;
    ink.metrics.C = ink.metrics.advance - ink.metrics.A - ink.metrics.B;
    return ink;
}

} // namespace

class TestGlyphPainter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stripesAndLines()
    {
        int32_t cycle = 0;
        // Stripes are three columns wide, so seven columns hold three green, three red and the
        // first yellow one.
        const QImage stripes = patternOf(7, 2, 1, false, 0, cycle);
        QCOMPARE(row(stripes, 1), QList<QRgb>({G, G, G, R, R, R, Y}));
        QCOMPARE(cycle, 2);

        // Horizontal lines begin with green whether the index comes in as 2, as here, or as 0, as
        // in the inverted case below.
        const QImage lines = patternOf(2, 4, 3, false, 0, cycle);
        QCOMPARE(column(lines, 0), QList<QRgb>({G, R, Y, G}));

        cycle = 1;
        // Vertical lines do continue from the index: 1 is yellow, and four columns later it stands
        // at (1 + 4) % 3 = 2.
        const QImage verticals = patternOf(4, 1, 4, false, 0, cycle);
        QCOMPARE(row(verticals, 0), QList<QRgb>({Y, G, R, Y}));
        QCOMPARE(cycle, 2);

        cycle = 0;
        // Inverting complements each colour: green, red, yellow become magenta, cyan, blue.
        const QImage inverted = patternOf(1, 3, 3, true, 0, cycle);
        QCOMPARE(column(inverted, 0), QList<QRgb>({M, C, B}));
    }

    void bands()
    {
        int32_t cycle = 0;
        // Ten rows split into five bands of two. The index starts at 0, red, and moves one step
        // per band, so it ends at 5 % 3 = 2.
        const QImage even = patternOf(1, 10, 2, false, 2, cycle);
        QCOMPARE(column(even, 0), QList<QRgb>({R, R, Y, Y, G, G, R, R, Y, Y}));
        QCOMPARE(cycle, 2);
        // a = 7: bands of 2, 3, 2, 2, 2 rows.
        cycle = 1;
        const QImage odd = patternOf(1, 11, 2, false, 2, cycle);
        QCOMPARE(column(odd, 0), QList<QRgb>({Y, Y, G, G, G, R, R, Y, Y, G, G}));
        // The first rainbow always starts green.
        cycle = 0;
        const QImage first = patternOf(1, 10, 0, false, 2, cycle);
        QCOMPARE(column(first, 0), QList<QRgb>({G, G, R, R, Y, Y, G, G, R, R}));
    }

    void diagonals()
    {
        int32_t cycle = 0;
        // Each row is the one above moved one column to the right, which makes the colours run
        // along diagonals.
        const QImage box = patternOf(3, 2, 7, false, 0, cycle);
        QCOMPARE(row(box, 0), QList<QRgb>({G, R, Y}));
        QCOMPARE(row(box, 1), QList<QRgb>({Y, G, R}));
        QCOMPARE(cycle, 2);
    }

    void tiles()
    {
        int32_t cycle = 0;
        // Two-colour tiles are four columns wide. Row 0 begins in the middle of a tile, with
        // boundaries at columns 2 and 6, while row 4 has them at 4 and 8. The pattern repeats
        // after eight rows.
        const QImage two = patternOf(10, 9, 6, false, 0, cycle);
        QCOMPARE(row(two, 0), QList<QRgb>({G, G, R, R, R, R, G, G, G, G}));
        QCOMPARE(row(two, 4), QList<QRgb>({R, R, R, R, G, G, G, G, R, R}));
        QCOMPARE(row(two, 8), row(two, 0));
        const QImage twoInverted = patternOf(3, 1, 6, true, 0, cycle);
        QCOMPARE(row(twoInverted, 0), QList<QRgb>({M, M, C}));

        // Three-colour tiles are three rows high and start one row earlier in the next column:
        // yellow begins at row 3 in column 0 and at row 2 in column 1.
        const QImage three = patternOf(3, 8, 8, false, 0, cycle);
        QCOMPARE(column(three, 0), QList<QRgb>({G, G, G, Y, Y, Y, R, R}));
        QCOMPARE(column(three, 1), QList<QRgb>({G, G, Y, Y, Y, R, R, R}));
        const QImage threeInverted = patternOf(1, 1, 8, true, 0, cycle);
        QCOMPARE(threeInverted.pixel(0, 0), M);
        // The tile patterns leave the index as it was, unlike the stripes, bands and diagonals
        // above.
        QCOMPARE(cycle, 0);
    }

    void sixColourLines()
    {
        int32_t cycle = 1;
        // Six colours follow each other one row at a time, so the seventh row is cyan again.
        // Inverted, the first three rows turn from cyan, blue, magenta into red, yellow, green.
        const QImage lines = patternOf(1, 7, 9, false, 0, cycle);
        QCOMPARE(column(lines, 0), QList<QRgb>({C, B, M, R, Y, G, C}));
        const QImage inverted = patternOf(1, 3, 9, true, 0, cycle);
        QCOMPARE(column(inverted, 0), QList<QRgb>({R, Y, G}));
    }

    void plainColourGlyphHasNoAntialiasing()
    {
        QImage canvas(40, 40, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        const QFont font = testFont();
        TSGColor color;
        color.SetKind(0, true, 2);
        {
            QPainter p(&canvas);
            p.setFont(font);
            color.PaintGlyph(p, 5, TFontMeasurer(font).CharMetrics(u'H'), u'H', 2);
        }
        int lit = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb px = canvas.pixel(x, y);
                QVERIFY2(px == K || px == C, qPrintable(QString::number(px, 16)));
                lit += px == C ? 1 : 0;
            }
        }
        // Without a minimum of coloured pixels, an empty canvas would pass the loop above.
        QVERIFY(lit > 20);
    }

    void patternFillsTheInkOnly()
    {
        const QSize size(40, 40);
        const Ink ink = inkOf(u'W', 6, 3, size);
        QVERIFY(ink.metrics.B > 5);

        QImage canvas(size, QImage::Format_RGB32);
        // The background is blue, neither black nor a pattern colour, so a pattern box painted
        // around the glyph would show up.
        canvas.fill(B);
        TSGColor color;
        color.SetKind(6, false, 2); // one-pixel lines from the cell's top, starting green
        {
            QPainter p(&canvas);
            p.setFont(testFont());
            color.PaintGlyph(p, 6, ink.metrics, u'W', 3);
        }
        const QList<QRgb> cycle = {R, Y, G};
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const bool inked = ink.mask.pixel(x, y) != K;
                // The glyph's top is at y = 3, where (2 + 3 - 3) % 3 = 2 selects green; y = 4
                // gives 0, red. The index is worked out for inked pixels alone, so rows above the
                // cell never reach it.
                const QRgb expected = inked ? cycle[(2 + y - 3) % 3] : B;
                QCOMPARE(canvas.pixel(x, y), expected);
            }
        }
    }

    // The index advances by the ink width B, not by the glyph's advance. With B = 17 it would be
    // 17 % 3 = 2 after the first glyph and 34 % 3 = 1 after the second. No pixels are compared
    // here, so the canvas is left unfilled.
    void cycleCarriesOverBetweenGlyphs()
    {
        const Ink ink = inkOf(u'M', 2, 0, QSize(40, 40));
        QImage canvas(40, 40, QImage::Format_RGB32);
        TSGColor color;
        color.SetKind(7, false, 2); // vertical lines, continuing from the current colour
        QPainter p(&canvas);
        p.setFont(testFont());
        color.PaintGlyph(p, 2, ink.metrics, u'M', 0);
        QCOMPARE(color.CycleIndex, ink.metrics.B % 3);
        color.PaintGlyph(p, 2, ink.metrics, u'M', 0);
        QCOMPARE(color.CycleIndex, (2 * ink.metrics.B) % 3);
    }

    void turnedGlyph()
    {
        const QFont font = testFont();
        TFontMeasurer measurer(font);
        TSGGlyphMetrics turned;
        // Turning swaps the two measures: the font's line height becomes the width of the cell,
        // and the letter's advance becomes its height.
        turned.advance = measurer.FontMetrics().height;
        turned.height = measurer.CharMetrics(u'L').advance;
        const int lineHeight = turned.height + 10;
        QImage canvas(60, 60, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        TSGColor color;
        color.SetKind(1, false, 2);
        {
            QPainter p(&canvas);
            p.setFont(font);
            color.PaintGlyphRotated(p, 4, turned, u'L', lineHeight, 7);
        }
        // The line is 10 pixels higher than the turned cell, and the cell is centred in it, hence
        // 5 pixels below the line's top at 7.
        const QRect cell(4, 7 + 5, turned.advance, turned.height);
        int top = 60, bottom = -1, left = 60, right = -1;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (canvas.pixel(x, y) == K)
                    continue;
                QCOMPARE(canvas.pixel(x, y), G);
                QVERIFY(cell.contains(x, y));
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // The blank space above the letter is trimmed to one column at the left.
        QCOMPARE(left, cell.left() + 1);
        // The stem, turned, lies along the bottom; the foot stands at the right.
        int stem = 0;
        for (int x = left; x <= right; ++x)
            stem += canvas.pixel(x, bottom) == G ? 1 : 0;
        QVERIFY(stem > (right - left) / 2);
        int foot = 0;
        for (int y = top; y <= bottom; ++y)
            foot += canvas.pixel(right, y) == G ? 1 : 0;
        QVERIFY(foot > (bottom - top) / 2);
        // The letter is turned counter-clockwise, so its empty upper right corner arrives at the
        // top left. A turn the other way would not leave that corner blank with the stem at the
        // bottom.
        QVERIFY(canvas.pixel(left, top) == K);
    }

    // Characters below 128 are their own code, higher ones are looked up in a table whose codes
    // start at 128, and one that is not found becomes 127.
    void signFontCodes_data()
    {
        QTest::addColumn<int>("character");
        QTest::addColumn<int>("code");
        QTest::newRow("ascii") << int('A') << 65;
        QTest::newRow("placeholder is below 128") << 1 << 1;
        QTest::newRow("first of the table") << 0x00C7 << 128;
        QTest::newRow("degree") << 0x00B0 << 169;
        QTest::newRow("euro is last") << 0x20AC << 194;
        QTest::newRow("absent") << 0x4E2D << 127;
    }
    void signFontCodes()
    {
        QFETCH(int, character);
        QFETCH(int, code);
        QCOMPARE(SignFontCode(QChar(character)), code);
    }

    // A sign font is recognised by a name that begins with "CST" in either case; the same letters
    // further on do not count. For such a font the character is replaced by its code read as
    // windows-1252, and for other fonts it stays as it is.
    void signFontDetection()
    {
        QVERIFY(IsSignFont(QStringLiteral("CST16")));
        QVERIFY(IsSignFont(QStringLiteral("cst8x5")));
        QVERIFY(!IsSignFont(QStringLiteral("XCST")));
        QVERIFY(!IsSignFont(QStringLiteral("DejaVu Sans")));
        // Codes are drawn through the program's code page (windows-1252: 128 is the euro sign).
        QCOMPARE(GlyphTextFor(QFont(QStringLiteral("CST8")), QChar(0x00C7)),
                 QString(QChar(0x20AC)));
        QCOMPARE(GlyphTextFor(QFont(QStringLiteral("CST8")), QChar(0x4E2D)), QString(QChar(127)));
        QCOMPARE(GlyphTextFor(testFont(), QChar(0x00C7)), QString(QChar(0x00C7)));
    }
};

QTEST_MAIN(TestGlyphPainter)
#include "tst_glyphpainter.moc"
