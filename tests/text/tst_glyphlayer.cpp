/*
 * Checks the layer that turns a font description into measured, drawable glyphs, using Qt's own
 * text output as the reference. The helpers build pixel-sized fonts, scan rendered text for its
 * ink, and draw a string either in one Qt call or glyph by glyph through a glyph table. The tests
 * then follow the same path from the outside: a stored font becomes a desktop font, the font gives
 * a measurer, a face or a cached table, and their numbers and pixels are compared with Qt's. Exact
 * pixel values are expected, so the results depend on the set of installed fonts, which the first
 * test pins down. The glyph cache is shared by the tests, and one of them clears it.
 */
#include "text/fontmeasurer.h"
#include "text/glyphcache.h"
#include "text/glyphprovider.h"
#include "text/renderfont.h"
#include "text/sgfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace sg;

namespace {

// Passing the font through SignRenderFont gives the reference drawing and the glyph layer the same
// rendering settings; with a plain QFont the pixel comparisons could differ for reasons unrelated
// to the code under test.
QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return SignRenderFont(font);
}

// The columns a text drawn by Qt itself inks, from its pen position.
struct TInk {
    // Offset of the first inked column from the pen position; negative when the glyph reaches to
    // the left of the pen.
    int left = 0;
    // Number of columns from the first inked one to the last, blank columns in between included; 0
    // when nothing was inked.
    int width = 0;
};
// Draws white on black and scans all pixels for the outermost columns that are not black. The pen
// stands at 60 so that ink left of it still lands on the canvas. With ink in columns 59 to 63 the
// result is left -1 and width 5. A text without ink leaves right at -1 and gives the zero TInk.
TInk inkOf(const QFont &font, const QString &text)
{
    const int origin = 60;
    QImage canvas(200, 120, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&canvas);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(origin, origin, text);
    }
    int left = canvas.width(), right = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) != qRgb(0, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < 0 ? TInk() : TInk{left - origin, right - left + 1};
}

// A text drawn by Qt in one piece and by the glyph layer glyph by glyph.
QImage drawn(const QFont &font, const QString &text, bool byGlyphLayer)
{
    QImage canvas(220, 40, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setFont(font);
    p.setPen(QColor(255, 255, 0));
    const int baseline = 28;
    if (!byGlyphLayer) {
        p.drawText(3, baseline, text);
        return canvas;
    }
    // Holding the shared pointer keeps the table alive for the whole loop, whatever happens to the
    // cache.
    const std::shared_ptr<TGlyphTable> table = GlyphTableFor(font);
    int x = 3;
    for (QChar c : text) {
        table->DrawCharacter(p, x, baseline, c, qRgb(255, 255, 0));
        // The pen moves by the table's own advance, in whole pixels. One advance that differs from
        // Qt's would shift the rest of the text, so comparing the images checks advances as well
        // as shapes.
        x += table->CharMetrics(c).advance;
    }
    return canvas;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestGlyphLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void testsSeeOnlyTheProjectFonts()
    {
        // The test needs FONTCONFIG_FILE to name a readable configuration that lists the project's
        // font directory. Without that, fonts of the machine could take part and the fixed metrics
        // below would no longer be reliable.
        QFile config(qEnvironmentVariable("FONTCONFIG_FILE"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains("/tests/support/fonts</dir>"));
        const QStringList families = DesktopFontNames();
        for (const char *wanted : {"SG Pixel", "CST Pixel", "DejaVu Sans", "Liberation Sans"})
            QVERIFY2(families.contains(QLatin1String(wanted)), wanted);
        // Besides them only the generic names Qt gives fontconfig's aliases.
        for (const QString &family : families) {
            // A family outside this list fails the test, because an extra font could be picked as
            // a substitute and change measured sizes.
            const bool known =
                family.startsWith(QLatin1String("DejaVu")) ||
                family.startsWith(QLatin1String("Liberation")) ||
                family == QLatin1String("SG Pixel") || family == QLatin1String("CST Pixel") ||
                family == QLatin1String("Serif") || family == QLatin1String("Sans Serif") ||
                family == QLatin1String("Monospace");
            QVERIFY2(known, qPrintable(family));
        }
    }

    // Pixels are points * 96 / 72, rounded to the nearest: 7 points give 9.33, so 9, and 8 points
    // give 10.67, so 11. Zero and negative sizes end up at the same 11 pixels as 8 points, and an
    // enormous size stops at kMaxGlyphPixels instead of overflowing.
    void sizesAreFixedAt96Dpi_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("7") << 7 << 9;
        QTest::newRow("8 rounds up") << 8 << 11;
        QTest::newRow("12") << 12 << 16;
        QTest::newRow("0 is the default") << 0 << 11;
        QTest::newRow("negative is the default") << -5 << 11;
        QTest::newRow("huge is cut") << 2000000000 << kMaxGlyphPixels;
    }
    void sizesAreFixedAt96Dpi()
    {
        QFETCH(int, points);
        QFETCH(int, pixels);
        QCOMPARE(PointsToPixels(points), pixels);
        TSGFont font;
        font.Name = QStringLiteral("DejaVu Sans");
        font.Size = points;
        const QFont desktop = DesktopFont(font);
        QCOMPARE(desktop.pixelSize(), pixels);
        QVERIFY(desktop.styleStrategy() & QFont::NoAntialias);
        QVERIFY(!desktop.kerning());
        QCOMPARE(desktop.hintingPreference(), QFont::PreferFullHinting);
    }

    // A size given in points must follow the same 96 dpi rule whatever the screen reports, so 12
    // points measure like a font set to 16 pixels.
    void pointSizedFontsAreMadePixelSized()
    {
        QFont points(QStringLiteral("DejaVu Sans"));
        points.setPointSize(12);
        QCOMPARE(SignRenderFont(points).pixelSize(), 16);
        QCOMPARE(TFontMeasurer(points).FontMetrics().height,
                 TFontMeasurer(pixelFont(QStringLiteral("DejaVu Sans"), 16)).FontMetrics().height);
    }

    // The project's bitmap font: every glyph is its drawing plus one blank column.
    void bitmapFontMetrics_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("advance");
        QTest::addColumn<int>("b");
        QTest::newRow("A") << "A" << 6 << 5;
        QTest::newRow("i") << "i" << 2 << 1;
        QTest::newRow("j") << "j" << 3 << 2;
        QTest::newRow("1") << "1" << 4 << 3;
        QTest::newRow("colon") << ":" << 2 << 1;
        QTest::newRow("degree") << "\u00b0" << 4 << 3;
        QTest::newRow("space has no ink") << " " << 4 << 0;
    }
    void bitmapFontMetrics()
    {
        QFETCH(QString, character);
        QFETCH(int, advance);
        QFETCH(int, b);
        TSGFont font;
        font.Name = QStringLiteral("SG Pixel");
        // 7 points become 9 pixels, which matches the expected cell of 7 rows above the baseline
        // and 2 below it.
        font.Size = 7;
        TDesktopGlyphProvider glyphs;
        const TGlyphFace &face = glyphs.Face(font);
        const TSGGlyphMetrics m = face.CharMetrics(character.front());
        QCOMPARE(m.advance, advance);
        QCOMPARE(m.A, 0);
        QCOMPARE(m.B, b);
        // C takes what the ink leaves of the advance: "A" has 6 - 5 = 1, while the space has no
        // ink and puts its whole advance of 4 there.
        QCOMPARE(m.C, advance - b);
        QCOMPARE(m.height, 9);
        QCOMPARE(m.ascent, 7);
        QCOMPARE(m.descent, 2);
        QCOMPARE(face.ExternalLeading(), 0);
    }

    void bearingsAreTheInkOfTheRenderedGlyph_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::newRow("DejaVu Sans 16") << "DejaVu Sans" << 16;
        QTest::newRow("DejaVu Serif italic 13") << "DejaVu Serif:italic" << 13;
        QTest::newRow("Liberation Sans 11") << "Liberation Sans" << 11;
    }
    void bearingsAreTheInkOfTheRenderedGlyph()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        // The row's family may carry an ":italic" suffix. The part before the colon names the
        // font, and the suffix is turned into the italic flag afterwards.
        QFont font = pixelFont(family.section(u':', 0, 0), pixels);
        font.setItalic(family.endsWith(QLatin1String(":italic")));
        const TFontMeasurer measurer(font);
        const QFontMetrics metrics(SignRenderFont(font));
        for (QChar c : QStringLiteral("AjWf,.1g\u00c7")) {
            const TSGGlyphMetrics m = measurer.CharMetrics(c);
            const TInk ink = inkOf(SignRenderFont(font), QString(c));
            QCOMPARE(m.advance, metrics.horizontalAdvance(c));
            QCOMPARE(m.A, ink.left);
            QCOMPARE(m.B, ink.width);
            // The three widths must add up to the advance. A and C may be negative for glyphs that
            // overhang their cell, as long as the sum holds.
            QCOMPARE(m.A + m.B + m.C, m.advance);
        }
    }

    void glyphsDrawAsQtDrawsText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::newRow("SG Pixel") << "SG Pixel" << 9;
        QTest::newRow("DejaVu Sans") << "DejaVu Sans" << 15;
        QTest::newRow("Liberation Serif") << "Liberation Serif" << 17;
    }
    void glyphsDrawAsQtDrawsText()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        const QFont font = pixelFont(family, pixels);
        // Kerning is off, so drawing glyph by glyph matches drawing the text in one piece.
        const QString text = QStringLiteral("AVATAR Wolf: jay, 42 g\u00e9");
        const QImage byQt = drawn(font, text, false);
        QCOMPARE(drawn(font, text, true), byQt);
        // Equal images would not reveal smoothing present in both, so each pixel must also be
        // exactly the background or the pen colour.
        for (int y = 0; y < byQt.height(); ++y) {
            for (int x = 0; x < byQt.width(); ++x) {
                const QRgb px = byQt.pixel(x, y);
                QVERIFY(px == qRgb(0, 0, 0) || px == qRgb(255, 255, 0));
            }
        }
    }

    // A sign font is addressed by code, not by Unicode character: U+00C7 has code 128, and byte
    // 0x80 in windows-1252 is U+20AC. The glyph layer given the first must therefore draw what Qt
    // draws for the second.
    void signFontsDrawTheirCodes()
    {
        const QFont sign = pixelFont(QStringLiteral("CST Pixel"), 9);
        // Code 128 is the first of the upper half; it is stored where windows-1252 puts 0x80.
        QCOMPARE(drawn(sign, QStringLiteral("\u00c7"), true),
                 drawn(sign, QStringLiteral("\u20ac"), false));
        // A character the code table lacks draws glyph 127.
        QCOMPARE(drawn(sign, QStringLiteral("\u4e2d"), true),
                 drawn(sign, QStringLiteral("\u007f"), false));
        QCOMPARE(TFontMeasurer(sign).CharMetrics(QChar(0x00C7)).advance, 6);
        // A desktop font draws the character itself.
        const QFont desktop = pixelFont(QStringLiteral("SG Pixel"), 9);
        QVERIFY(drawn(desktop, QStringLiteral("\u00c7"), true) !=
                drawn(sign, QStringLiteral("\u00c7"), true));
    }

    // The requested family name survives the conversion to QFont and back even when Qt substitutes
    // another font, which QFontInfo shows. A document saved on a machine without the font so keeps
    // its name, and the face can still be measured.
    void storedFontNamesStay()
    {
        TSGFont font; // "Times New Roman", which the test machine does not have
        QVERIFY(!DesktopFontNames().contains(font.Name));
        const QFont desktop = DesktopFont(font);
        QCOMPARE(desktop.family(), font.Name);
        QVERIFY(QFontInfo(desktop).family() != font.Name);
        QCOMPARE(TSGFont(desktop).Name, font.Name);
        TDesktopGlyphProvider glyphs;
        const TGlyphFace &face = glyphs.Face(font);
        QCOMPARE(face.PaintFont().family(), font.Name);
        QVERIFY(face.CharMetrics(u'x').advance > 0);
    }

    void glyphsAreCachedPerFont()
    {
        const QFont font = pixelFont(QStringLiteral("DejaVu Sans"), 12);
        const std::shared_ptr<TGlyphTable> table = GlyphTableFor(font);
        QCOMPARE(GlyphTableFor(font), table);
        QVERIFY(GlyphTableFor(pixelFont(QStringLiteral("DejaVu Sans"), 13)) != table);
        // Asking for another size in between must not have replaced the first table.
        QCOMPARE(GlyphTableFor(font), table);
        ClearGlyphCache();
        // The local pointer still owns the old table, so a new one cannot reuse its address and
        // the inequality is meaningful.
        QVERIFY(GlyphTableFor(font) != table);

        TDesktopGlyphProvider glyphs;
        TSGFont plain;
        plain.Name = QStringLiteral("DejaVu Sans");
        TSGFont bold = plain;
        bold.Style = TSGFont::fsBold;
        // Faces are found by the font's value: a copy of the description yields the same object,
        // and a different style yields another one.
        QCOMPARE(&glyphs.Face(plain), &glyphs.Face(TSGFont(plain)));
        QVERIFY(&glyphs.Face(plain) != &glyphs.Face(bold));
        QVERIFY(glyphs.Face(bold).CharMetrics(u'W').advance >
                glyphs.Face(plain).CharMetrics(u'W').advance);
    }
};

QTEST_MAIN(TestGlyphLayer)
#include "tst_glyphlayer.moc"
