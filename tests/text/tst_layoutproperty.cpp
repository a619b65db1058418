/*
 * Builds random documents from seeds, lays them out and tests rules that hold whatever the
 * content: pages join up, items are placed once and in order, and painting stays inside the page.
 * Settings, objects and item codes are drawn from one generator, so a seed gives the same document
 * again and a failing row can be repeated by its name. Changing the order or number of draws
 * changes the documents behind the seeds.
 */
#include "layoutdoc.h"

#include "text/colortype.h"
#include "text/glyphprovider.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace sg;

namespace {

using TDoc = TLayoutDoc<TDesktopGlyphProvider>;

constexpr QRgb kUntouched = 0xFF123456u;
// Has to stay wider than the page gap: the editor's allowed area reaches that far into the border,
// and otherwise nothing would be left to check at the sides.
constexpr int kBorder = 30;

int between(QRandomGenerator &random, int low, int high)
{
    // bounded() excludes its upper limit; the + 1 makes high reachable, so 0 and 5 give 0 to 5.
    return random.bounded(low, high + 1);
}

void randomSettings(TDoc &doc, QRandomGenerator &random)
{
    // The ranges include settings that leave no room for text, such as a page 1 pixel wide with
    // margins of 20, as well as negative margins and tabs.
    TSGPageSettings s;
    s.PageWidth = between(random, 1, 160);
    s.PageHeight = between(random, 1, 64);
    s.MarginLeft = between(random, -4, 20);
    s.MarginRight = between(random, -4, 20);
    s.MarginTop = between(random, -4, 12);
    s.MarginBottom = between(random, -4, 12);
    s.BkgndColor = random.generate() & 0xFFFFFF;
    s.HorzAlign = uint8_t(between(random, 0, 5));
    static constexpr uint8_t verticals[] = {vaAuto, vaMiddle, vaTop, vaBottom, 7};
    s.VertAlign = verticals[between(random, 0, 4)];
    s.CharSpace = between(random, -3, 4);
    s.LineSpace = between(random, -4, 6);
    s.WordWrap = random.bounded(4) != 0;
    s.TabSize = between(random, -8, 40);
    s.OffsetX = between(random, -10, 10);
    s.OffsetY = between(random, -10, 10);
    doc.layout.SetPageSettings(s);
    // 0 to 2 keep the normal pages, 3 and 4 choose a strip, so about two seeds in five lay out a
    // strip.
    const int strip = random.bounded(5);
    if (strip >= 3)
        doc.layout.SetStripLayout(strip == 3 ? TStripLayout::Horizontal : TStripLayout::Vertical,
                                  between(random, 0, 30));
}

// randomCode() counts on how many objects are added here: it also draws indexes past the end, such
// as a third picture when there are two.
void randomObjects(TDoc &doc, QRandomGenerator &random)
{
    doc.AddFont(QStringLiteral("DejaVu Sans"), between(random, 4, 14));
    doc.AddFont(QStringLiteral("CST Pixel"), 7);
    TSGFont bold;
    bold.Name = QStringLiteral("Liberation Serif");
    bold.Style = TSGFont::fsBold | TSGFont::fsUnderline;
    bold.Size = between(random, 5, 16);
    doc.objects.Fonts.Intern(bold);
    for (int i = 0; i < 2; ++i) {
        QImage picture(between(random, 1, 30), between(random, 1, 50), QImage::Format_RGB32);
        picture.fill(QColor::fromRgb(random.generate()));
        doc.objects.Bitmaps.Add(TSGBitmap(picture));
    }
    doc.objects.TimeFormats.Add(TSGTimeFormat(1, QStringLiteral("dddd hh:nn am/pm")));
    doc.objects.TempFormats.NewItem();
    doc.objects.Counters.NewItem();
    doc.objects.TextColors.Add(TSGTextColor(random.generate() & 0xFFFFFF, 0x00FF00));
    TSGParaFormat indented;
    indented.FirstIndent = between(random, -10, 40);
    indented.LeftIndent = between(random, -10, 40);
    doc.objects.ParaFormats.Intern(indented);
}

TItemCode randomCode(QRandomGenerator &random)
{
    static const QString letters = QStringLiteral("AaWwij.,;:0123456789 \u00e9\u00c7\u4e2d-?");
    // Values 7 to 19 fall to the default, so about 13 of 20 items are plain characters. A page
    // break needs 1 in 20 and then 1 in 3, about one item in 60.
    switch (random.bounded(20)) {
    case 0:
        return icParagraph;
    case 1:
        return random.bounded(3) == 0 ? icPageBreak : icTab;
    case 2:
        return icFont + TItemCode(random.bounded(6)); // 4 and 5 do not exist
    case 3:
        if (random.bounded(4) == 0)
            return icColor | icCustomColor | TItemCode(random.bounded(2)); // pair 1 does not
        return ColorKindCode(random.bounded(34));
    case 4:
        return icBitmap + TItemCode(random.bounded(3));
    case 5: {
        static constexpr TItemCode fields[] = {icTime, icTemperature, icCounter};
        return fields[random.bounded(3)];
    }
    case 6:
        return icParaFormat + TItemCode(random.bounded(3));
    default:
        return TItemCode(letters[random.bounded(int(letters.size()))].unicode());
    }
}

// Whether painting the page left everything outside its area alone.
bool paintsInside(TDoc &doc, int flags, int page)
{
    const QSize size = doc.layout.PageSize(page);
    // The editor may show text beside the page, as far as the gap between pages.
    const int beside = flags == kPaintEditor ? TSGViewGrid::kPageGap : 0;
    QImage canvas(size + QSize(2 * kBorder, 2 * kBorder), QImage::Format_RGB32);
    canvas.fill(kUntouched);
    const QRect rect = doc.layout.PageRect(flags, page);
    {
        QPainter p(&canvas);
        // Moves the page's corner to (30, 30), wherever this mode places the page, so its
        // surroundings land on the canvas.
        p.translate(kBorder - rect.left(), kBorder - rect.top());
        doc.layout.PaintPage(flags, p, page);
    }
    // A 96 x 32 page may touch x 30 to 125 and y 30 to 61; the editor gets the gap on the left and
    // right but nothing above or below.
    const QRect allowed(kBorder - beside, kBorder, size.width() + 2 * beside, size.height());
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (!allowed.contains(x, y) && canvas.pixel(x, y) != kUntouched) {
                qWarning("page %d (flags %d) painted (%d, %d) outside its %dx%d", page, flags,
                         x - kBorder, y - kBorder, size.width(), size.height());
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestLayoutProperty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rotation is global, and about one row in ten turns it on.
    void cleanup() { SetSignRotated(false); }

    void randomTextsLayOutAndPaintInsideThePage_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 250; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomTextsLayOutAndPaintInsideThePage()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        SetSignColorType(random.bounded(9));
        SetSignRotated(random.bounded(10) == 0);
        TDoc doc;
        randomSettings(doc, random);
        randomObjects(doc, random);
        const int length = random.bounded(160);
        for (int i = 0; i < length; ++i)
            doc.text.Append(randomCode(random));
        // An empty text has no position to pick. The two ends are drawn separately, so the first
        // may lie after the second.
        if (length > 0)
            doc.layout.Selection = {between(random, 1, length), between(random, 1, length)};

        doc.layout.Relayout();

        const auto &pages = doc.layout.TextInfo().Pages;
        QVERIFY(!pages.empty());
        QVERIFY(qsizetype(pages.size()) <= length + 2);
        QVERIFY(pages.back().Lines.back().Flags & lfLast);
        qsizetype previousLine = 0;
        qsizetype lastPlaced = 0;
        QList<qsizetype> placed;
        for (size_t p = 0; p < pages.size(); ++p) {
            QVERIFY(!pages[p].Lines.empty());
            if (p > 0)
                QCOMPARE(pages[p].Start, pages[p - 1].End);
            for (size_t l = 0; l < pages[p].Lines.size(); ++l) {
                const TSGLineInfo &line = pages[p].Lines[l];
                // Lines may start at the same position, but placed items must strictly increase,
                // so none is placed twice.
                QVERIFY(line.Start.Position >= previousLine);
                QCOMPARE(line.Height, line.Ascent + line.Descent);
                previousLine = line.Start.Position;
                for (const TSGPlacedItem &item : doc.Placed(int(p), int(l))) {
                    if (!IsPrintable(item.Code))
                        continue;
                    QVERIFY(item.Position > lastPlaced);
                    lastPlaced = item.Position;
                    placed << item.Position;
                }
            }
        }
        // Every item with ink is on a line; a blank one may go with a line of no width.
        int font = 0;
        for (qsizetype pos = 1; pos <= length; ++pos) {
            const TItemCode code = doc.text.At(pos);
            // Font switches are not printable, so they must be noted before the skip below; the
            // measurement needs the font in force at this item.
            if (FamilyOf(code) == icFont)
                font = ObjectIndexOf(code);
            if (!IsPrintable(code) || placed.contains(pos))
                continue;
            TSGGlyphMetrics m;
            doc.layout.MeasureItem(mfABC, doc.layout.FaceOf(font), m, code);
            // B is the black width in the ABC scheme of glyph widths, so 0 means no ink.
            QVERIFY2(m.B == 0,
                     qPrintable(
                         QStringLiteral("item %1 at %2 is on no line").arg(code, 0, 16).arg(pos)));
        }

        for (int page = 0; page < doc.layout.PageCount(); ++page) {
            QVERIFY(paintsInside(doc, kPaintPageImage, page));
            QVERIFY(paintsInside(doc, kPaintEditor, page));
            // A gap of width 0 has no picture.
            const QSize size = doc.layout.PageSize(page);
            // A size such as 0 x 32 counts as empty and is expected as 0 x 0, the size of a null
            // image.
            QCOMPARE(doc.layout.SignPageImage(page).size(), size.isEmpty() ? QSize(0, 0) : size);
        }
        const QSize caretPage =
            doc.layout.PageSize(doc.layout.PageOfPosition(doc.layout.Selection.Caret));
        QCOMPARE(doc.layout.SelectionImage().size(), caretPage);
    }
};

QTEST_MAIN(TestLayoutProperty)
#include "tst_layoutproperty.moc"
