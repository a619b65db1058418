// A text message sent to the virtual sign: its pages arrive as page files with the schedule
// that plays them, the sign takes them up and shows the first page as the editor draws it,
// and a Quick Send of the unchanged text sends nothing.
#include "shell/directjobhost.h"
#include "signops/textsenddocument.h"
#include "support/simsign.h"
#include "text/colortype.h"
#include "text/glyphprovider.h"
#include "text/sgedit.h"

#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

void writeThreePages(TSGEdit &edit)
{
    TSGPageSettings settings = edit.Layout.PageSettings();
    settings.PageWidth = 128;
    settings.PageHeight = 32;
    // The page size is set before any text is typed, so the layout works with the sign's size from
    // the start.
    edit.SetPageSettings(settings);
    TSGFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 10;
    edit.SetFontOfSelection(font);
    const QStringList pages{"First page", "Second page", "Third"};
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Breaks go only between pages: three texts need two breaks, and a break before the first
        // would add an empty page.
        if (i > 0)
            edit.TypeItem(icPageBreak);
        // Colours 1, 2 and 3, so that each page has its own.
        edit.SetColorOfSelection(int(1 + i), 0, 0);
        edit.TypeText(pages[i]);
    }
}

} // namespace

class TestTextSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textArrivesAndIsShown()
    {
        // Set before the editor is created, because the colour type is held outside the editor and
        // the drawing depends on it.
        SetSignColorType(8);
        TDesktopGlyphProvider glyphs;
        TSGEdit edit(glyphs, MakeMemoryHistoryStore());
        writeThreePages(edit);
        QCOMPARE(edit.Layout.PageCount(), 3);
        int marked = 0;
        // The counter stands in for the document's sent mark: the first function asks whether the
        // text was sent, the second records a send. After the full send it answers true, which is
        // what lets the Quick Send below skip the pages.
        TTextSendDocument text(
            edit, [&marked] { return marked > 0; }, [&marked] { ++marked; });

        TSimSign sim;
        QVERIFY2(sim.start(3), qPrintable(sim.errorText()));
        auto send = sim.SendJob(skSend);
        send->Document = &text;
        TDirectJobHost host;
        send->run(host);
        QCOMPARE(send->Outcome(), TJob::EOutcome::Done);
        QCOMPARE(marked, 1);
        QCOMPARE(sim.StoredNames(),
                 (QStringList{"0000.emb", "0001.emb", "0002.emb", "autorun.rdf"}));
        QTRY_COMPARE_WITH_TIMEOUT(
            sim.Transcript().filter("program: 0000.emb 0001.emb 0002.emb").size(), 1, kSignWaitMs);
        QCOMPARE(sim.Transcript().filter("show 0000.emb").size(), 1);

        auto snapshot = sim.SendJob(skSnapshot);
        snapshot->run(host);
        QCOMPARE(snapshot->Outcome(), TJob::EOutcome::Done);
        const QImage shown = snapshot->Snapshot.convertToFormat(QImage::Format_RGB32);
        const QImage drawn = edit.Layout.SignPageImage(0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), drawn.size());
        QCOMPARE(shown, drawn);
        QImage black(drawn.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        QVERIFY(drawn != black);

        // The transcript only grows, so mid(before) later holds just the lines that the Quick Send
        // caused.
        const qsizetype before = sim.Transcript().size();
        auto quick = sim.SendJob(skQuickSend);
        quick->Document = &text;
        quick->run(host);
        QCOMPARE(quick->Outcome(), TJob::EOutcome::Done);
        // The exchange must end with 'y', so the sign keeps playing without a restart.
        QTRY_COMPARE_WITH_TIMEOUT(
            sim.Transcript().mid(before).filter("closing 'y': exchange ended").size(), 1,
            kSignWaitMs);
        QCOMPARE(sim.Transcript().mid(before).filter("payload=").filter(" 45").size(), 0);
        // A Quick Send with nothing to transfer still counts as a send and marks the text again.
        QCOMPARE(marked, 2);
    }
};

QTEST_MAIN(TestTextSend)
#include "tst_textsend.moc"
