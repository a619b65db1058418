// The layout engine against Qt's own text layout, on the same text in the same run:
//  - relayout of a 10,000-item mixed text on a 128 x 32 page against QTextLayout laying out
//    the same characters (target: not slower, ratio >= 1);
//  - PageImage pages per second against drawing the same lines with QTextLine::draw
//    (target: ratio >= 0.5).

#include "text/documentobjects.h"
#include "text/glyphprovider.h"
#include "text/renderfont.h"
#include "text/textlayout.h"
#include "text/textsource.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace sg;

namespace {

constexpr int kItems = 10000;
// The width also serves as the wrap width of the QTextLayout baseline, and both sizes as the image
// size on the Qt drawing side, so the two sides work to the same page.
constexpr int kPageWidth = 128;
constexpr int kPageHeight = 32;

// Seconds per run of job: the best of several rounds of at least 0.2 s each.
double secondsPerRun(const std::function<void()> &job)
{
    // One untimed run first, so that whatever the job sets up on its first call does not count in
    // a round.
    job();
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        int runs = 0;
        // The body runs at least once, so runs is never zero in the division below; a job longer
        // than 0.2 s is timed once per round.
        do {
            job();
            ++runs;
        } while (timer.nsecsElapsed() < 200'000'000);
        // 50 runs in 0.2 s give 0.004 s per run. The smallest round is kept because other load on
        // the machine can only add time.
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9 / runs);
    }
    return best;
}

// The layout is built from the text, objects and glyphs, so it must stay declared after them:
// members are constructed in this order and destroyed in reverse.
struct TBenchDoc {
    TSGItemText text;
    QString plain; // the same characters, paragraph breaks as line separators
    TSGDocumentObjects objects;
    TDesktopGlyphProvider glyphs;
    TSGTextLayout layout{text, objects, glyphs};
};

// Words in two fonts and three colours, paragraphs, tabs, a few pictures and live fields.
void fill(TBenchDoc &doc)
{
    doc.objects.Fonts.Items(0).Name = QStringLiteral("DejaVu Sans");
    doc.objects.Fonts.Items(0).Size = 8;
    TSGFont second;
    second.Name = QStringLiteral("Liberation Sans");
    second.Size = 9;
    second.Style = TSGFont::fsBold;
    doc.objects.Fonts.Add(second);
    QImage picture(10, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc.objects.Bitmaps.Add(TSGBitmap(picture));
    doc.objects.TimeFormats.Add(TSGTimeFormat(1, QStringLiteral("hh:nn")));

    // The fixed seed gives the same text on every run, which keeps results comparable.
    QRandomGenerator random(7);
    static const QString letters = QStringLiteral("etaoinshrdlucmfwypvbgkjqxz");
    int words = 0;
    // A null plain character marks a code that Qt's text has no counterpart for, such as a font or
    // colour change, so plain ends up shorter than the item text.
    const auto add = [&](TItemCode code, QChar plain) {
        doc.text.Append(code);
        if (!plain.isNull())
            doc.plain += plain;
    };
    // The length is checked only between words, so the text can end a few items over kItems; main
    // prints the actual length.
    while (doc.text.Length() < kItems) {
        if (random.bounded(5) == 0)
            add(icFont + TItemCode(random.bounded(2)), QChar());
        if (random.bounded(4) == 0)
            add(ColorKindCode(random.bounded(3)), QChar());
        const int length = 2 + random.bounded(7);
        for (int i = 0; i < length; ++i) {
            const QChar c = letters[random.bounded(int(letters.size()))];
            add(TItemCode(c.unicode()), c);
        }
        ++words;
        if (words % 300 == 0)
            add(icBitmap, QChar(u'#'));
        else if (words % 301 == 0)
            add(icTime, QChar(u'@'));
        // Every word gets exactly one separator, and the paragraph break is tested first: word
        // 680, a multiple of both 40 and 17, ends a paragraph and gets no tab.
        if (words % 40 == 0)
            add(icParagraph, QChar::LineSeparator);
        else if (words % 17 == 0)
            add(icTab, QChar(u'\t'));
        else
            add(TItemCode(u' '), QChar(u' '));
    }
    TSGPageSettings s;
    s.PageWidth = kPageWidth;
    s.PageHeight = kPageHeight;
    doc.layout.SetPageSettings(s);
}

std::unique_ptr<QTextLayout> qtLayout(const QString &text, const QFont &font, int width)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    // Each line needs its width before the next is created, since that decides where the next one
    // starts; an invalid line means the text is used up.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
        line.setLineWidth(width);
    layout->endLayout();
    return layout;
}

// The characters of every laid-out line, as one single-line QTextLayout each, per page.
std::vector<std::vector<std::unique_ptr<QTextLayout>>> linesOf(TBenchDoc &doc, const QFont &font)
{
    std::vector<std::vector<std::unique_ptr<QTextLayout>>> pages;
    const TSGTextArea area = doc.layout.TextArea(kPaintPageImage, 0);
    for (const TSGPageInfo &page : doc.layout.TextInfo().Pages) {
        auto &lines = pages.emplace_back();
        for (const TSGLineInfo &line : page.Lines) {
            QString characters;
            for (const TSGPlacedItem &item : doc.layout.PlaceLine(line, area)) {
                if (IsCharacterCode(item.Code))
                    characters += QChar(CharacterOf(item.Code));
            }
            // The huge width keeps all the characters on one line, so the drawing loop in main can
            // rely on lineAt(0) alone.
            lines.push_back(qtLayout(characters, font, 100000));
        }
    }
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    // This must precede the application object, which picks its platform plugin on construction; a
    // platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TBenchDoc doc;
    fill(doc);
    const QFont font = DesktopFont(doc.objects.Fonts.Items(0));

    const double ours = secondsPerRun([&] { doc.layout.Relayout(); });
    // Each run builds and frees a new QTextLayout, in the document's first font only.
    const double qt = secondsPerRun([&] { qtLayout(doc.plain, font, kPageWidth); });
    std::printf("relayout of %lld items at %dx%d: %.3f ms; QTextLayout of the same text: %.3f ms; "
                "ratio %.2f (target >= 1)\n",
                static_cast<long long>(doc.text.Length()), kPageWidth, kPageHeight, ours * 1e3,
                qt * 1e3, qt / ours);

    const int pages = int(doc.layout.TextInfo().Pages.size());
    const auto lines = linesOf(doc, font);
    const double ourPages = secondsPerRun([&] {
        for (int page = 0; page < pages; ++page)
            doc.layout.PageImage(page);
    });
    // The Qt layouts were prepared by linesOf beforehand, so this times only creating and clearing
    // the images and drawing the lines.
    const double qtPages = secondsPerRun([&] {
        for (const auto &page : lines) {
            QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setPen(Qt::red);
            qreal y = 0;
            for (const auto &line : page) {
                line->lineAt(0).draw(&painter, QPointF(0, y));
                y += line->lineAt(0).height();
            }
        }
    });
    // Both times cover all pages, so the page count cancels out of the ratio: 0.02 s here against
    // 0.01 s for Qt gives 0.5.
    std::printf("PageImage: %.0f pages/s; QTextLine::draw of the same lines: %.0f pages/s; "
                "ratio %.2f (target >= 0.5)\n",
                pages / ourPages, pages / qtPages, qtPages / ourPages);
    return 0;
}
