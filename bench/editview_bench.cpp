// The editor control as the user feels it, against fixed targets in the same run:
//  - one keystroke at the start of a 10,000-item text: the edit, the relayout and the repaint
//    of the visible pages (median against 16 ms, one frame);
//  - pasting 100,000 characters of plain text and showing the result (against 1 s).
// Each prints the ratio target / measured: 1 or more meets the target.

#include "text/glyphprovider.h"
#include "text/ui/sgeditview.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sg;

namespace {

constexpr int kDocumentItems = 10000;
constexpr int kPastedCharacters = 100000;
constexpr int kKeystrokes = 61;
constexpr double kKeystrokeTargetMs = 16.0;
constexpr double kPasteTargetMs = 1000.0;

// Words of 2..8 letters, a paragraph break after every 12th.
QString Words(int characters, uint32_t seed)
{
    static const QString letters = QStringLiteral("etaoinshrdlucmfwypvbgkjqxz");
    QRandomGenerator random(seed);
    QString text;
    text.reserve(characters + 16);
    int words = 0;
    while (text.size() < characters) {
        const int length = 2 + random.bounded(7);
        for (int i = 0; i < length; ++i)
            text += letters[random.bounded(int(letters.size()))];
        text += ++words % 12 == 0 ? u'\n' : u' ';
    }
    text.truncate(characters);
    return text;
}

void Prepare(TSGEditView &view)
{
    TSGEdit &edit = view.Edit();
    edit.Objects.Fonts.Items(0).Name = QStringLiteral("DejaVu Sans");
    edit.Objects.Fonts.Items(0).Size = 8;
    edit.SelectedFont = edit.Objects.Fonts.Items(0);
    TSGPageSettings page = edit.Layout.PageSettings();
    page.PageWidth = 192;
    page.PageHeight = 64;
    edit.SetPageSettings(page);
    view.resize(1024, 768);
    view.show();
    view.setFocus();
    // Painting happens only once the window is shown on the screen.
    QElapsedTimer wait;
    wait.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char *what, double measuredMs, double targetMs)
{
    std::printf("%-52s %9.2f ms  target %7.1f ms  ratio %6.2f\n", what, measuredMs, targetMs,
                targetMs / measuredMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDesktopGlyphProvider glyphs;

    {
        TSGEditView view(glyphs);
        Prepare(view);
        view.Edit().PastePlainText(Words(kDocumentItems, 11));
        view.Edit().ClearHistory();
        view.Edit().SetCaret(1, false);
        view.Refresh();
        view.viewport()->repaint();
        std::vector<double> times;
        for (int i = 0; i < kKeystrokes; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QElapsedTimer timer;
            timer.start();
            QApplication::sendEvent(&view, &press);
            view.viewport()->repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("keystroke document: %lld items, %zu pages\n",
                    static_cast<long long>(view.Edit().Text.Length()),
                    view.Edit().Layout.TextInfo().Pages.size());
        Report("keystroke at the start of 10,000 items (median)", Median(times),
               kKeystrokeTargetMs);
    }

    {
        const QString pasted = Words(kPastedCharacters, 23);
        std::vector<double> times;
        size_t pages = 0;
        for (int round = 0; round < 3; ++round) {
            TSGEditView view(glyphs);
            Prepare(view);
            QApplication::clipboard()->setText(pasted);
            QElapsedTimer timer;
            timer.start();
            view.Paste();
            view.viewport()->repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            pages = view.Edit().Layout.TextInfo().Pages.size();
        }
        Report("paste of 100,000 characters (median of 3)", Median(times), kPasteTargetMs);
        std::printf("pasted document: %zu pages\n", pages);
    }
    return 0;
}
