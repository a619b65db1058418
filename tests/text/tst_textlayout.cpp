/*
 * Checks how a text of item codes is broken into lines and pages, placed, measured and painted. A
 * test fills a TDoc with settings, objects and markup, calls Relayout, and then reads lines,
 * placed items or page images; results read before Relayout would not reflect the text. Glyph
 * sizes come from a fake provider, so the expected pixel numbers can be worked out by hand and
 * don't depend on installed fonts. The sign rotation is global state shared by the tests and is
 * reset before each of them.
 */
#include "fakeglyphs.h"
#include "layoutdoc.h"

#include "base/errors.h"
#include "text/colortype.h"

#include <QGuiApplication>
#include <QTest>

using namespace sg;

namespace {

using TDoc = TLayoutDoc<TFakeGlyphProvider>;

// A page whose text area is width x height.
void page(TDoc &doc, int width, int height)
{
    // With no margins set, page size and text area are the same, which lets callers give the text
    // area directly.
    doc.Settings([&](TSGPageSettings &s) {
        s.PageWidth = width;
        s.PageHeight = height;
    });
}

void addPicture(TDoc &doc, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    doc.objects.Bitmaps.Add(TSGBitmap(picture));
}

int paraFormat(TDoc &doc, int first, int left)
{
    // Interning gives the index that callers add to icParaFormat to form the item code.
    TSGParaFormat format;
    format.FirstIndent = first;
    format.LeftIndent = left;
    return doc.objects.ParaFormats.Intern(format);
}

QList<int> xs(const std::vector<TSGPlacedItem> &items)
{
    QList<int> out;
    for (const TSGPlacedItem &item : items) {
        // Spaces count as printable and stay in the list; end marks are skipped, so expected lists
        // hold only what a reader would count.
        if (IsPrintable(item.Code))
            out << item.X;
    }
    return out;
}

// A layout whose lines consume nothing, as an editor's faulty override might.
class TStuckLayout final : public TSGTextLayout {
public:
    using TSGTextLayout::TSGTextLayout;
    // Clearing the flags also means the line never reports an end of text or page, so the caller
    // gets no sign of progress at all.
    void LayoutLine(TSGLineContext &context) override { context.Line.Flags = 0; }
};

} // namespace

class TestTextLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. Without it the rotation set
    // by turnedSignMeasuresGlyphsLyingDown would leak into later tests and change their
    // measurements.
    void init() { SetSignRotated(false); }

    // Characters are 6 wide (5 of ink), a space 4 (no ink), fonts 16 high.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("charSpace");
        QTest::addColumn<QStringList>("lines");

        // The last letter counts only its ink: three letters need 6 + 6 + 5 = 17 of the 20, a
        // fourth would need 23.
        QTest::newRow("long word is cut before the first letter that does not fit")
            << "abcdefgh" << 20 << true << 0 << QStringList{"abc", "def", "gh"};
        // A line must take at least one letter even when it doesn't fit, or the layout would never
        // get on.
        QTest::newRow("a letter wider than the line stands alone")
            << "ab" << 4 << true << 0 << QStringList{"a", "b"};
        // "ab " advances 16 and "c" would end at 21, so the cut falls there; it is the width that
        // decides, not the space.
        QTest::newRow("without word wrap a long line is cut and goes on")
            << "ab cd ef" << 20 << false << 0 << QStringList{"ab ", "cd ", "ef"};
        // "ab cd" ends at 27. The space after it may hang over the edge, since it has no ink, and
        // "e" would only start at 32.
        QTest::newRow("wrapping keeps the space at the end of the line")
            << "ab cd ef" << 30 << true << 0 << QStringList{"ab cd ", "ef"};
        // The tab stands at 36 and "g" no longer fits after it, so both move down. There the tab
        // runs to 32, "g" ends at 37, and "h" would end at 43.
        QTest::newRow("a tab that breaks the line starts the next one")
            << "abcdef\tgh" << 40 << true << 0 << QStringList{"abcdef", "\tg", "h"};
        QTest::newRow("paragraphs end lines")
            << "ab|cd" << 100 << true << 0 << QStringList{"ab|", "cd"};
        QTest::newRow("an empty paragraph is a line of its own")
            << "a||b" << 100 << true << 0 << QStringList{"a|", "|", "b"};
        // "ab" takes 6 + 2 + 5 = 13; "c" would start at 16 and end at 21, one pixel too far.
        QTest::newRow("character spacing counts between every two letters")
            << "abcd" << 20 << true << 2 << QStringList{"ab", "cd"};
        // "abc" fills the 17 pixels exactly, so the space has no room of its own and still must
        // not open the next line.
        QTest::newRow("a space after a full line stays on it")
            << "abc d" << 17 << true << 0 << QStringList{"abc ", "d"};
        QTest::newRow("switches take no room")
            << "a^1~02b c" << 17 << true << 0 << QStringList{"ab ", "c"};
        // The empty entry in an expected list shows where a page ends.
        QTest::newRow("a page break ends the page")
            << "ab/cd" << 100 << true << 0 << QStringList{"ab/", "", "cd"};
    }
    void lineBreaks()
    {
        QFETCH(QString, markup);
        QFETCH(int, width);
        QFETCH(bool, wrap);
        QFETCH(int, charSpace);
        QFETCH(QStringList, lines);
        TDoc doc;
        doc.AddFont(QStringLiteral("DejaVu Sans"), 12);
        doc.Settings([&](TSGPageSettings &s) {
            s.PageWidth = width;
            s.PageHeight = 200;
            s.WordWrap = wrap;
            s.CharSpace = charSpace;
        });
        doc.Append(markup);
        doc.layout.Relayout();
        QCOMPARE(doc.Lines(), lines);
    }

    void cutLinesAreForcedBreaks()
    {
        TDoc doc;
        page(doc, 20, 100);
        doc.Append(QStringLiteral("abcdefgh"));
        doc.layout.Relayout();
        // A cut inside a word sets lfForcedBreak; a wrap at a space does not, as the next test
        // checks.
        QVERIFY(doc.Line(0, 0).Flags & lfForcedBreak);
        QCOMPARE(doc.Line(0, 0).Width, 6 + 6 + 5);
        QCOMPARE(doc.Line(0, 0).LastCode, icSoftBreak);
        // The comparison is exact: the tail of a cut word must not carry lfFirstLine, because it
        // continues the same paragraph.
        QCOMPARE(doc.Line(0, 2).Flags, uint16_t(lfEndOfText));
        QCOMPARE(doc.Line(0, 2).LastCode, icEnd);

        TDoc alone;
        page(alone, 4, 100);
        alone.Append(QStringLiteral("ab"));
        alone.layout.Relayout();
        // The ink of "a" is 5 wide, but the line width is held to the 4 pixels available.
        QCOMPARE(alone.Line(0, 0).Width, 4);
        QVERIFY(alone.Line(0, 0).Flags & lfForcedBreak);
    }

    void wrappedLineCountsWords()
    {
        TDoc doc;
        page(doc, 30, 100);
        doc.Append(QStringLiteral("ab cd ef"));
        doc.layout.Relayout();
        const TSGLineInfo &line = doc.Line(0, 0);
        QCOMPARE(line.WordCount, 2);
        // Both spaces count as items, the trailing one too: a, b, space, c, d, space.
        QCOMPARE(line.ItemCount, 6);
        // The width ends at the last ink: the trailing space and the C of "d" are left out.
        QCOMPARE(line.Width, 27);
        QVERIFY(!(line.Flags & lfForcedBreak));
        // Positions 1 to 6 hold the six items of the first line, so the text's first letter is at
        // position 1, not 0.
        QCOMPARE(doc.Line(0, 1).Start.Position, qsizetype(7));
    }

    void tabs_data()
    {
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tabSize");
        QTest::addColumn<int>("advance");
        // Stops are multiples of the tab size measured from the left of the text area, not from
        // the indent: from 10 the next is 32, which leaves 22.
        QTest::newRow("to the next stop") << 10 << 100 << 32 << 22;
        // The stop at 32 lies beyond the width of 30, so the tab shrinks to 30 - 20 = 10.
        QTest::newRow("near the right edge only what is left") << 20 << 30 << 32 << 10;
        QTest::newRow("on a stop, a whole stop") << 32 << 100 << 32 << 32;
        QTest::newRow("tab size 0 means the default") << 10 << 100 << 0 << 22;
        // With the default of 32 the next stop after 40 is 64, hence 24.
        QTest::newRow("a negative tab size too") << 40 << 100 << -8 << 24;
        // The indent alone is past the edge; the advance must stop at 0 and not become 30 - 40 =
        // -10.
        QTest::newRow("past the edge nothing") << 40 << 30 << 32 << 0;
    }
    void tabs()
    {
        QFETCH(int, indent);
        QFETCH(int, width);
        QFETCH(int, tabSize);
        QFETCH(int, advance);
        TDoc doc;
        doc.Settings([&](TSGPageSettings &s) {
            s.PageWidth = width;
            s.TabSize = tabSize;
        });
        // The format code must come before the tab to apply to its line. It takes no place among
        // the placed items, so the tab is item 0.
        doc.text.Append(icParaFormat + TItemCode(paraFormat(doc, indent, 0)));
        doc.Append(QStringLiteral("\ta"));
        doc.layout.Relayout();
        const auto items = doc.Placed(0, 0);
        QCOMPARE(items.at(0).Code, icTab);
        QCOMPARE(items.at(0).X, indent);
        QCOMPARE(items.at(0).Advance, advance);
    }

    void pictureSitsOnTheLineBottom()
    {
        TDoc doc;
        addPicture(doc, 8, 20);
        doc.Append(QStringLiteral("a#b"));
        doc.layout.Relayout();
        const TSGLineInfo &line = doc.Line(0, 0);
        // The picture is 20 high and its bottom sits at the font's descent of 4, so the ascent
        // grows from 12 to 16 and the line is exactly as high as the picture.
        QCOMPARE(line.Height, 20);
        QCOMPARE(line.Ascent, 16);
        QCOMPARE(line.Descent, 4);
        const auto items = doc.Placed(0, 0);
        QCOMPARE(items.at(1).Metrics.ascent, 16);
        QCOMPARE(items.at(1).X, 6);
        QCOMPARE(items.at(2).X, 14);
        // Its top is the line's top: 4 pixels of it hang below the baseline.
        QCOMPARE(line.Ascent - items.at(1).Metrics.ascent, 0);
    }

    void fontsSetTheLineHeight()
    {
        TDoc doc;
        const int big = doc.AddFont(QStringLiteral("SG Pixel"), 24);
        doc.Append(QStringLiteral("a^%1b||c").arg(big));
        doc.layout.Relayout();
        // The line mixes both sizes and takes its height from the larger font, 24 above the
        // baseline and 8 below.
        QCOMPARE(doc.Line(0, 0).Ascent, 24);
        QCOMPARE(doc.Line(0, 0).Descent, 8);
        // An empty paragraph takes the height of the font in effect.
        QCOMPARE(doc.Line(0, 1).Height, 32);
        // The paragraph mark is itself an item, so even an empty line consumes something.
        QCOMPARE(doc.Line(0, 1).ItemCount, 1);
        // A font switch stays in effect across paragraphs, so each line has to record the font it
        // starts with.
        QCOMPARE(doc.Line(0, 2).Start.Font, big);
    }

    void pagesHoldTheLinesThatFit()
    {
        TDoc doc;
        page(doc, 100, 32);
        doc.Append(QStringLiteral("a|b|c"));
        doc.layout.Relayout();
        QCOMPARE(doc.Lines(), QStringList({"a|", "b|", "", "c"}));
        // The items of "a|b|" take positions 1 to 4, so "c" is at 5, and the page lookups below
        // change pages exactly there.
        QCOMPARE(doc.Page(1).Start.Position, qsizetype(5));
        QVERIFY(doc.Page(1).StartsParagraph);
        QVERIFY(doc.Line(1, 0).Flags & lfFirstLine);
        QCOMPARE(doc.layout.PageCount(), 2);
        QCOMPARE(doc.layout.PageOfPosition(4), 0);
        QCOMPARE(doc.layout.PageOfPosition(5), 1);
        // A position past the end of the text gives the last page instead of failing.
        QCOMPARE(doc.layout.PageOfPosition(99), 1);
    }

    void lineSpacingTakesRoom()
    {
        TDoc doc;
        doc.Settings([](TSGPageSettings &s) {
            s.PageHeight = 40;
            s.LineSpace = 4;
        });
        doc.Append(QStringLiteral("a|b|c"));
        doc.layout.Relayout();
        // 16 + 4 leaves 20; the next line needs 16 + 4 - 1 and fits; then nothing is left.
        QCOMPARE(doc.Lines(), QStringList({"a|", "b|", "", "c"}));
    }

    void aLineTooTallForTheRestMovesOn()
    {
        TDoc doc;
        page(doc, 100, 40);
        const int big = doc.AddFont(QStringLiteral("SG Pixel"), 24);
        doc.Append(QStringLiteral("a|b^%1c").arg(big));
        doc.layout.Relayout();
        // "b" fits in the 24 left, "c" would make the line 32 high.
        QCOMPARE(doc.Lines(), QStringList({"a|", "b", "", "c"}));
        // The break comes from the height, not the width, yet it falls inside a paragraph. The
        // line therefore carries both flags.
        QVERIFY(doc.Line(0, 1).Flags & lfPageFull);
        QVERIFY(doc.Line(0, 1).Flags & lfForcedBreak);
    }

    void fullPageEndingWithAParagraphGetsOneMorePage_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pages");
        // Text that ends with a paragraph mark still needs one more line of 16 for the end mark.
        // Three lines take 48, so at 32 and 40 that line opens a second page.
        QTest::newRow("exactly full") << 32 << 2;
        QTest::newRow("not room for the empty line") << 40 << 2;
        QTest::newRow("room for the empty line") << 48 << 1;
    }
    void fullPageEndingWithAParagraphGetsOneMorePage()
    {
        QFETCH(int, height);
        QFETCH(int, pages);
        TDoc doc;
        page(doc, 100, height);
        doc.Append(QStringLiteral("a|b|"));
        doc.layout.Relayout();
        QCOMPARE(doc.layout.PageCount(), pages);
        const TSGPageInfo &last = doc.layout.TextInfo().Pages.back();
        QCOMPARE(last.Lines.back().Flags & lfEndOfText, int(lfEndOfText));
        // The single item is the end mark; its line still has the full font height.
        QCOMPARE(last.Lines.back().ItemCount, 1);
        QCOMPARE(last.Lines.back().Height, 16);
    }

    void emptyText()
    {
        TDoc doc;
        doc.layout.Relayout();
        QCOMPARE(doc.layout.PageCount(), 1);
        QCOMPARE(doc.Page(0).Lines.size(), size_t(1));
        QCOMPARE(doc.Line(0, 0).Flags, uint16_t(lfEndOfText | lfFirstLine));
        QCOMPARE(doc.Line(0, 0).Height, 16);
    }

    void everyPageConsumesText()
    {
        TSGItemText text;
        text.AppendText(QStringLiteral("abc"));
        TSGDocumentObjects objects;
        TFakeGlyphProvider glyphs;
        TStuckLayout layout(text, objects, glyphs);
        // That this call returns at all is half of the test: with a line that consumes nothing, a
        // layout waiting for the end of the text would run forever.
        layout.Relayout();
        QCOMPARE(layout.PageCount(), 1);
        // The page must still be closed properly, with lfLast on its last line.
        QVERIFY(layout.TextInfo().Pages[0].Lines.back().Flags & lfLast);
    }

    void horizontalPlacement_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QList<int>>("xs");
        // "ab cd" is 27 wide in a line of 60.
        QTest::newRow("left") << int(haLeft) << "ab cd" << QList<int>{0, 6, 12, 16, 22};
        // The 60 - 27 = 33 spare pixels all go in front.
        QTest::newRow("right") << int(haRight) << "ab cd" << QList<int>{33, 39, 45, 49, 55};
        // Half of 33 is rounded down to 16.
        QTest::newRow("centre") << int(haCenter) << "ab cd" << QList<int>{16, 22, 28, 32, 38};
        // The 33 spare pixels go over four gaps and the running total is rounded down: 8, 16, 24,
        // 33. Rounding each gap by itself would lose a pixel and "d" would miss the right edge.
        QTest::newRow("scatter") << int(haScatter) << "ab cd" << QList<int>{0, 14, 28, 40, 55};
        // One item has no gap to widen, so it is centred: (60 - 5) / 2 = 27.
        QTest::newRow("scatter of one item centres") << int(haScatter) << "a" << QList<int>{27};
        QTest::newRow("auto leaves a last line alone")
            << int(haAuto) << "ab cd" << QList<int>{0, 6, 12, 16, 22};
        // "abcd efgh" is 51 wide, so the one inner space takes all 9 spare pixels and "e" moves
        // from 28 to 37. The trailing space, at 61, gets no share, so "h" ends exactly at 60.
        QTest::newRow("auto widens the spaces of a wrapped line")
            << int(haAuto) << "abcd efgh ijklmnop"
            << QList<int>{0, 6, 12, 18, 24, 37, 43, 49, 55, 61};
    }
    void horizontalPlacement()
    {
        QFETCH(int, align);
        QFETCH(QString, markup);
        QFETCH(QList<int>, xs);
        TDoc doc;
        doc.Settings([&](TSGPageSettings &s) {
            s.PageWidth = 60;
            s.HorzAlign = uint8_t(align);
        });
        doc.Append(markup);
        doc.layout.Relayout();
        // The fetched variable hides the helper function of the same name, hence the leading
        // colons.
        QCOMPARE(::xs(doc.Placed(0, 0)), xs);
    }

    void marginsIndentsAndOffsets()
    {
        TDoc doc;
        doc.Settings([](TSGPageSettings &s) {
            s.PageWidth = 50;
            s.MarginLeft = 5;
            s.MarginRight = 5;
            s.MarginTop = 3;
            s.OffsetX = 2;
            s.OffsetY = 1;
        });
        doc.text.Append(icParaFormat + TItemCode(paraFormat(doc, 10, 4)));
        doc.Append(QStringLiteral("ab cd ef gh"));
        doc.layout.Relayout();
        // Only the margins reduce the text width, 50 - 5 - 5; the offset moves the text without
        // narrowing it.
        QCOMPARE(doc.layout.TextWidth(), 40);
        QCOMPARE(doc.Lines(), QStringList({"ab cd ", "ef gh"}));
        // A line's width includes its indent. With 10 + 27 = 37 of 40 used, "e" would start at 42
        // and so goes to the next line.
        QCOMPARE(doc.Line(0, 0).Width, 10 + 27);
        QCOMPARE(doc.Placed(0, 0).front().X, 5 + 2 + 10);
        // The second line uses LeftIndent in place of FirstIndent; the two are not added together.
        QCOMPARE(doc.Placed(0, 1).front().X, 5 + 2 + 4);
        const auto tops =
            doc.layout.PlaceLines(doc.Page(0), doc.layout.TextArea(kPaintPageImage, 0));
        QCOMPARE(tops.at(0).Top, 3 + 1);
        QCOMPARE(tops.at(1).Top, 3 + 1 + 16);
    }

    void verticalPlacement_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QList<int>>("tops");
        QTest::newRow("top") << int(vaTop) << 100 << "a|b" << QList<int>{0, 16};
        // Two lines take 32 of the 100, which leaves 68: half of it goes above for the middle, all
        // of it for the bottom.
        QTest::newRow("middle") << int(vaMiddle) << 100 << "a|b" << QList<int>{34, 50};
        QTest::newRow("bottom") << int(vaBottom) << 100 << "a|b" << QList<int>{68, 84};
        QTest::newRow("auto on a page with room")
            << int(vaAuto) << 100 << "a|b" << QList<int>{0, 16};
        // Three lines of 16 on a page of 50 with the fourth moved on: 2 spare pixels.
        QTest::newRow("auto spreads a full page")
            << int(vaAuto) << 50 << "a|b|c|d" << QList<int>{0, 17, 34, 50};
    }
    void verticalPlacement()
    {
        QFETCH(int, align);
        QFETCH(int, height);
        QFETCH(QString, markup);
        QFETCH(QList<int>, tops);
        TDoc doc;
        doc.Settings([&](TSGPageSettings &s) {
            s.PageHeight = height;
            s.VertAlign = uint8_t(align);
        });
        doc.Append(markup);
        doc.layout.Relayout();
        QList<int> got;
        for (const TSGPlacedLine &line :
             doc.layout.PlaceLines(doc.Page(0), doc.layout.TextArea(kPaintPageImage, 0)))
            got << line.Top;
        QCOMPARE(got, tops);
    }

    void liveFieldsTakeTheirFixedWidth()
    {
        TDoc doc;
        doc.objects.TimeFormats.Add(TSGTimeFormat(1, QStringLiteral("hh:nn")));
        // The C locale fixes the time separator; with the machine's own locale the width could
        // differ.
        doc.objects.TimeFormats.SystemLocale = QLocale::c();
        doc.Append(QStringLiteral("a@b"));
        doc.layout.Relayout();
        const auto items = doc.Placed(0, 0);
        // Two places of the widest digit (6) each side of the time separator.
        QCOMPARE(items.at(1).Advance, 12 + 6 + 12);
        // The field's width comes from its format, not from the time shown, so "b" stays where it
        // is whatever the clock reads.
        QCOMPARE(items.at(2).X, 6 + 30);
        QCOMPARE(doc.objects.TimeFormats.Now, TDoc::kInstant);
    }

    void objectIndexesOutOfRangeAreHarmless()
    {
        TDoc doc;
        // None of these indexes has an object behind it, since nothing was added to the document's
        // tables.
        doc.text.Append(icFont + 7);
        doc.text.Append(icParaFormat + 9);
        doc.text.Append(icBitmap + 3);
        doc.text.Append(icCounter + 2);
        doc.text.Append(ColorKindCode(5) | icCustomColor);
        doc.Append(QStringLiteral("ab"));
        doc.layout.Relayout();
        // The missing picture and counter stay in the line as items but take no width, so only
        // "ab" counts below: 6 + 5 = 11.
        QCOMPARE(doc.Lines(), QStringList({"#@ab"}));
        QCOMPARE(doc.Line(0, 0).Width, 11);
        // Painting looks up the same objects again, so it has to cope with the missing ones as
        // well.
        QVERIFY(!doc.layout.PageImage(0).isNull());
    }

    void pageSizesAreBounded_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("valid");
        QTest::newRow("smallest") << 1 << 1 << 0 << true;
        // The limit of 8192 is inclusive and holds for margins too; 8193 is refused further down.
        QTest::newRow("largest") << 8192 << 16 << 8192 << true;
        QTest::newRow("zero width") << 0 << 32 << 0 << false;
        QTest::newRow("negative height") << 128 << -32 << 0 << false;
        QTest::newRow("too wide") << 8193 << 32 << 0 << false;
        // Two margins of this size would overflow an int when added, so the value has to be
        // refused before any sum is made.
        QTest::newRow("huge margin") << 128 << 32 << 0x7FFFFFFF << false;
        // This is accepted although 100 + 100 exceeds 128. The layout must cope with having no
        // text width left, and the markup holds a tab and a space to exercise that.
        QTest::newRow("margins wider than the page") << 128 << 32 << 100 << true;
    }
    void pageSizesAreBounded()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, margin);
        QFETCH(bool, valid);
        TDoc doc;
        doc.Append(QStringLiteral("a\tb c"));
        TSGPageSettings s;
        s.PageWidth = width;
        s.PageHeight = height;
        s.MarginLeft = margin;
        s.MarginRight = margin;
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(Exception, doc.layout.SetPageSettings(s));
            // A refused setting must leave the old ones untouched, here the defaults, with no
            // field taken over halfway.
            QCOMPARE(doc.layout.PageSettings(), TSGPageSettings());
            return;
        }
        doc.layout.SetPageSettings(s);
        doc.layout.Relayout();
        QVERIFY(doc.layout.PageCount() >= 1);
        // The image keeps the full page size even when the margins leave no room for text.
        QCOMPARE(doc.layout.PageImage(0).size(), QSize(width, height));
    }

    void horizontalStrip()
    {
        TDoc doc;
        doc.Settings([](TSGPageSettings &s) {
            s.PageWidth = 100;
            s.PageHeight = 32;
            s.MarginLeft = 4;
            s.VertAlign = vaTop;
        });
        // This comes after Settings on purpose: the strip replaces the word wrap, vertical
        // alignment and left margin given above.
        doc.layout.SetStripLayout(TStripLayout::Horizontal, 40);
        QCOMPARE(doc.layout.PageSettings().WordWrap, false);
        QCOMPARE(doc.layout.PageSettings().VertAlign, uint8_t(vaMiddle));
        QCOMPARE(doc.layout.PageSettings().MarginLeft, 0);
        doc.Append(QStringLiteral("ab|cdefghijklmnopqrstuvwxyz/x"));
        doc.layout.Relayout();
        // In a horizontal strip a paragraph mark ends the page as well, so "ab|" has a page of its
        // own.
        QCOMPARE(doc.Lines(), QStringList({"ab|", "", "cdefghijklmnopqrstuvwxyz/", "", "x"}));
        QCOMPARE(doc.layout.PageCount(), 4);
        // The width is the ink of "ab", 11, plus 1, plus a gap: 50 after a paragraph and 100 after
        // a page break, which are half and all of the PageWidth of 100.
        QCOMPARE(doc.layout.PageSize(0), QSize(11 + 1 + 50, 32));
        QCOMPARE(doc.layout.PageSize(1), QSize(23 * 6 + 3 - 1 + 1 + 100, 32)); // "i" is 3 wide
        QCOMPARE(doc.layout.PageSize(2), QSize(5 + 1, 32));
        // The fourth page holds no text; it is the blank tail, as wide as the 40 given to
        // SetStripLayout.
        QCOMPARE(doc.layout.PageSize(3), QSize(40, 32));
        QCOMPARE(doc.layout.PageImage(1).size(), QSize(241, 32));
        QCOMPARE(doc.layout.PageImage(3).size(), QSize(40, 32));
    }

    void verticalStrip()
    {
        TDoc doc;
        doc.Settings([](TSGPageSettings &s) {
            s.PageWidth = 30;
            s.PageHeight = 20;
            s.LineSpace = 2;
        });
        doc.layout.SetStripLayout(TStripLayout::Vertical, 12);
        doc.Append(QStringLiteral("ab cd ef|gh/ij"));
        doc.layout.Relayout();
        // In a vertical strip lines still wrap at the page width and paragraphs stay together;
        // only the page break starts a new page.
        QCOMPARE(doc.Lines(), QStringList({"ab cd ", "ef|", "gh/", "", "ij"}));
        QCOMPARE(doc.layout.PageCount(), 3);
        // The page grows with its text: three lines of 16 + 2, plus 1, make 55, although
        // PageHeight is 20.
        QCOMPARE(doc.layout.PageSize(0), QSize(30, 3 * (16 + 2) + 1));
        QCOMPARE(doc.layout.PageSize(1), QSize(30, 16 + 2 + 1));
        // Here too a blank page closes the strip, this time 12 high.
        QCOMPARE(doc.layout.PageSize(2), QSize(30, 12));
        // The blank tail obeys the same upper limit of 8192 as the page sizes.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 doc.layout.SetStripLayout(TStripLayout::Vertical, 8193));
    }

    void turnedSignMeasuresGlyphsLyingDown()
    {
        // The switch is set before any font is added or measured, so no upright measurement can be
        // left over.
        SetSignRotated(true);
        TDoc doc;
        const int sign = doc.AddFont(QStringLiteral("CST Pixel"), 12);
        doc.Append(QStringLiteral("a^%1b").arg(sign));
        doc.layout.Relayout();
        const auto items = doc.Placed(0, 0);
        // Desktop font: as wide as its height less the leading, as high as the glyph is wide.
        QCOMPARE(items.at(0).Advance, 15);
        QCOMPARE(items.at(0).Metrics.ascent, 6);
        QCOMPARE(items.at(0).Metrics.descent, 0);
        // Sign font: its full height wide; the glyph's C below the baseline.
        QCOMPARE(items.at(1).Advance, 16);
        QCOMPARE(items.at(1).Metrics.ascent, 5);
        QCOMPARE(items.at(1).Metrics.descent, 1);
        // The line takes the larger ascent, 6 from "a", and the larger descent, 1 from "b",
        // although they come from different glyphs.
        QCOMPARE(doc.Line(0, 0).Height, 6 + 1);
    }

    void viewGrid_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QRect>("last");
        // The grid (260 x 176) is centred across the client, not down it.
        QTest::newRow("two columns")
            << QSize(300, 100) << QSize(100, 32) << 5 << 2 << QRect(20 + 20, 2 * 52 + 20, 100, 32);
        // Eight columns would fit, but only two are used. The grid is centred both ways: (1000 -
        // 260) / 2 = 370 and (400 - 72) / 2 = 164.
        QTest::newRow("no more columns than pages, centred")
            << QSize(1000, 400) << QSize(100, 32) << 2 << 2 << QRect(370 + 140, 164 + 20, 100, 32);
        // There is at least one column, and the offset stays at 0 instead of turning negative.
        QTest::newRow("a client narrower than a page")
            << QSize(50, 10) << QSize(100, 32) << 3 << 1 << QRect(20, 124, 100, 32);
        // An empty page counts as 1 x 1, so a cell is 21 wide and 100 / 21 gives four columns. The
        // grid is then 104 wide, more than the client, so nothing is added on the left, while (100
        // - 41) / 2 = 29 is added above.
        QTest::newRow("a page of no width")
            << QSize(100, 100) << QSize(0, 0) << 4 << 4 << QRect(3 * 21 + 20, 29 + 20, 1, 1);
    }
    void viewGrid()
    {
        QFETCH(QSize, client);
        QFETCH(QSize, page);
        QFETCH(int, pages);
        QFETCH(int, columns);
        QFETCH(QRect, last);
        const TSGViewGrid grid = TSGViewGrid::For(client, page, pages);
        QCOMPARE(grid.Columns, columns);
        QCOMPARE(grid.PageRect(pages - 1), last);
    }

    void contentChangeFollowsEveryRelayout()
    {
        TDoc doc;
        int calls = 0;
        doc.layout.OnContentChange = [&] { ++calls; };
        doc.layout.Relayout();
        doc.layout.Relayout();
        // The second pass changes nothing in the text but must still report, so listeners can't
        // take a call as proof of new content.
        QCOMPARE(calls, 2);
    }
};

// A GUI application object is created here, unlike in the other two tests, because Qt's font
// handling needs one.
QTEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
