/*
 * Lays out small marked-up documents with desktop fonts, paints them into images and compares
 * those with stored pictures by name. A test sets up the page first, then appends its text and
 * objects, and calls Relayout() before it asks for an image, so that the picture reflects all of
 * them.
 */
#include "golden.h"
#include "layoutdoc.h"

#include "text/colortype.h"
#include "text/glyphcache.h"
#include "text/glyphprovider.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace sg;

namespace {

using TDoc = TLayoutDoc<TDesktopGlyphProvider>;

constexpr const char *kText = "~00Sign ~01text in ~02three colours, ~00laid out on a small page.";

// A 96 x 32 sign page in the project's bitmap font (7 points: 9 pixels, ascent 7).
void signPage(TDoc &doc, const std::function<void(TSGPageSettings &)> &change = {})
{
    // Text uses font 0 until a font switch, so resizing it is enough for the whole page.
    doc.objects.Fonts.Items(0).Size = 7;
    doc.Settings([&](TSGPageSettings &s) {
        s.PageWidth = 96;
        s.PageHeight = 32;
        s.MarginLeft = s.MarginRight = 1;
        s.BkgndColor = 0x200000; // dark blue, so that the page shows on black
        // Runs last so that a test can override the values above.
        if (change)
            change(s);
    });
}

// The pages of a document side by side (or stacked), each the size it has.
QImage allPages(TDoc &doc, bool stacked)
{
    QSize size;
    // The first pass only measures. Each page adds one extra pixel in the running direction: two
    // 96 x 32 pages give 194 x 32 side by side or 96 x 66 stacked.
    for (int page = 0; page < doc.layout.PageCount(); ++page) {
        const QSize s = doc.layout.PageSize(page);
        size = stacked ? QSize(std::max(size.width(), s.width()), size.height() + s.height() + 1)
                       : QSize(size.width() + s.width() + 1, std::max(size.height(), s.height()));
    }
    QImage out(size, QImage::Format_RGB32);
    // Grey stays visible in the one-pixel gaps and beside pages smaller than the largest, so page
    // edges show in the picture.
    out.fill(Qt::gray);
    QPainter p(&out);
    int at = 0;
    for (int page = 0; page < doc.layout.PageCount(); ++page) {
        const QImage image = doc.layout.PageImage(page);
        p.drawImage(stacked ? QPoint(0, at) : QPoint(at, 0), image);
        at += (stacked ? image.height() : image.width()) + 1;
    }
    return out;
}

} // namespace

class TestLayoutGolden : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Colour type and rotation are global. QTest calls init() before each data row as well, so
        // the rotation set by turnedSign() cannot reach another test.
        SetSignColorType(2);
        SetSignRotated(false);
    }

    void alignments_data()
    {
        QTest::addColumn<int>("horz");
        QTest::addColumn<int>("vert");
        QTest::addColumn<QString>("name");
        QTest::newRow("auto") << int(haAuto) << int(vaAuto) << "align-auto";
        QTest::newRow("left") << int(haLeft) << int(vaTop) << "align-left";
        QTest::newRow("right") << int(haRight) << int(vaTop) << "align-right";
        QTest::newRow("centre") << int(haCenter) << int(vaTop) << "align-centre";
        QTest::newRow("scatter") << int(haScatter) << int(vaTop) << "align-scatter";
        QTest::newRow("middle") << int(haLeft) << int(vaMiddle) << "align-middle";
        QTest::newRow("bottom") << int(haLeft) << int(vaBottom) << "align-bottom";
    }
    void alignments()
    {
        QFETCH(int, horz);
        QFETCH(int, vert);
        QFETCH(QString, name);
        TDoc doc;
        signPage(doc, [&](TSGPageSettings &s) {
            s.HorzAlign = uint8_t(horz);
            s.VertAlign = uint8_t(vert);
            s.CharSpace = horz == haScatter ? 1 : 0;
        });
        doc.Append(QString::fromLatin1(kText));
        doc.layout.Relayout();
        QVERIFY(matchesGolden(allPages(doc, false), name));
    }

    void paintingModes()
    {
        TDoc doc;
        signPage(doc, [](TSGPageSettings &s) { s.LineSpace = 1; });
        doc.objects.TimeFormats.Add(TSGTimeFormat(1, QStringLiteral("hh:nn")));
        // A fixed locale keeps the time text independent of the machine's settings.
        doc.objects.TimeFormats.SystemLocale = QLocale::c();
        doc.Append(QStringLiteral("~02Time ~21@~00 now|~12Inverted~00 and|~01a page/two"));
        doc.layout.Selection = {3, 16};
        doc.layout.Relayout();
        // Only page 0 is compared below by number, so the count is what shows that the text went
        // on to a second page.
        QCOMPARE(doc.layout.PageCount(), 2);

        QVERIFY(matchesGolden(doc.layout.PageImage(0), QStringLiteral("mode-page")));
        QVERIFY(matchesGolden(doc.layout.SignPageImage(0), QStringLiteral("mode-sign")));
        QVERIFY(matchesGolden(doc.layout.SelectionImage(), QStringLiteral("mode-selection")));

        doc.layout.SetViewClientSize(QSize(160, 100));
        // Each dimension is the larger of grid and window, so the image covers both even when the
        // grid is smaller than 160 x 100.
        const QSize size = doc.layout.ViewGrid().Size().expandedTo(QSize(160, 100));
        QImage view(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels; whatever PaintView() leaves alone must still be the
        // same in each run.
        view.fill(Qt::black);
        {
            QPainter p(&view);
            doc.layout.PaintView(p);
        }
        QVERIFY(matchesGolden(view, QStringLiteral("mode-editor")));
    }

    void colourKinds()
    {
        TDoc doc;
        signPage(doc, [](TSGPageSettings &s) { s.PageHeight = 40; });
        doc.objects.TextColors.Add(TSGTextColor(0x00FFFF, 0x800000));
        QString markup;
        // Kinds are padded to two digits for the markup: 3 gives "~03Ab " and 25 gives "~25Ab ".
        for (int kind : {3, 4, 5, 6, 7, 8, 9, 10, 11, 25, 13, 16, 19})
            markup += QStringLiteral("~%1Ab ").arg(kind, 2, 10, QLatin1Char('0'));
        doc.Append(markup);
        // Index 0 is the colour pair added at the top, entered as a raw item code.
        doc.text.Append(CustomColorCode(0));
        doc.Append(QStringLiteral("Pair"));
        doc.layout.Relayout();
        QVERIFY(matchesGolden(allPages(doc, false), QStringLiteral("colours")));
    }

    void picturesTabsAndIndents()
    {
        TDoc doc;
        signPage(doc, [](TSGPageSettings &s) {
            s.TabSize = 16;
            s.PageHeight = 40;
        });
        // 12 pixels tall, more than the 9 of the text, with the red bar at column 3 of 0 to 5, off
        // centre, so a mirrored picture would differ.
        QImage picture(6, 12, QImage::Format_RGB32);
        picture.fill(QColor(255, 255, 0));
        for (int y = 2; y < 10; ++y)
            picture.setPixel(3, y, qRgb(255, 0, 0));
        doc.objects.Bitmaps.Add(TSGBitmap(picture));
        TSGParaFormat indent;
        indent.FirstIndent = 8;
        indent.LeftIndent = 2;
        // Intern() yields the index that is added to the family's base code. The code goes in
        // before the text it is to indent.
        doc.text.Append(icParaFormat + TItemCode(doc.objects.ParaFormats.Intern(indent)));
        doc.Append(QStringLiteral("~01A#b\tc\td and more words to wrap"));
        doc.layout.Relayout();
        QVERIFY(matchesGolden(allPages(doc, false), QStringLiteral("objects")));
    }

    void strips_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QString>("name");
        QTest::newRow("horizontal") << false << "strip-horizontal";
        QTest::newRow("vertical") << true << "strip-vertical";
    }
    void strips()
    {
        QFETCH(bool, vertical);
        QFETCH(QString, name);
        TDoc doc;
        signPage(doc, [](TSGPageSettings &s) { s.PageWidth = 48; });
        doc.layout.SetStripLayout(vertical ? TStripLayout::Vertical : TStripLayout::Horizontal, 10);
        doc.Append(QStringLiteral("~00Scrolling text|~01second part/~02after the break"));
        doc.layout.Relayout();
        // Pages are joined in the direction the strip runs.
        QVERIFY(matchesGolden(allPages(doc, vertical), name));
    }

    void turnedSign()
    {
        SetSignRotated(true);
        TDoc doc;
        signPage(doc);
        doc.Append(QStringLiteral("~00Up~01 side"));
        doc.layout.Relayout();
        QVERIFY(matchesGolden(doc.layout.PageImage(0), QStringLiteral("turned")));
    }

    // A hinted outline font renders the same pixels again, here and (through the committed
    // picture) on every machine with the same font files.
    void outlineFontIsStable()
    {
        const auto render = [] {
            // A fresh document each time, so the second rendering does not reuse the first one's
            // layout.
            TDoc doc;
            doc.objects.Fonts.Items(0).Name = QStringLiteral("DejaVu Sans");
            doc.objects.Fonts.Items(0).Size = 10;
            doc.Settings([](TSGPageSettings &s) {
                s.PageWidth = 128;
                s.PageHeight = 32;
                s.HorzAlign = haCenter;
                s.VertAlign = vaMiddle;
            });
            doc.Append(QStringLiteral("~02Welcome! ~00Ÿ€ ~01gjpq ~03AVWA"));
            doc.layout.Relayout();
            return doc.layout.PageImage(0);
        };
        const QImage first = render();
        // Without this the second rendering could draw cached glyphs and would prove nothing about
        // rasterising them again.
        ClearGlyphCache();
        QCOMPARE(render(), first);
        QVERIFY(matchesGolden(first, QStringLiteral("dejavu")));
    }
};

// A GUI application is required, since Qt's fonts do not work without one.
QTEST_MAIN(TestLayoutGolden)
#include "tst_layoutgolden.moc"
