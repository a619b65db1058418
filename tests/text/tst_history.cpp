/*
 * Tests the undo history from its smallest part up: merging two neighbouring operations, writing
 * one to bytes and reading it back, handing out undo and redo steps, and finally an editor working
 * on top of it. Small builders make the operations, and the data functions feed them as rows to
 * merge() and recordsReadBack(). The editor tests run on the default store while watching the temp
 * directory, and on a store whose reads or writes can be made to fail, where failures are
 * collected as reports.
 */
#include "editdoc.h"

#include "base/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace sg;

Q_DECLARE_METATYPE(sg::TSGOperation)
Q_DECLARE_METATYPE(sg::TMergeResult)

namespace {

TSGOperation Typed(const QString &text, uint16_t font, uint16_t color)
{
    TSGOperation op;
    op.Code = TItemCode(text.at(0).unicode());
    op.Text = text;
    op.Font = font;
    op.Color = color;
    return op;
}

TSGOperation Moved(int distance, int64_t oldAnchor, int64_t anchor)
{
    TSGOperation op;
    op.Group = ogCaret;
    op.Kind = okCaret;
    op.Distance = distance;
    op.OldAnchor = oldAnchor;
    op.Anchor = anchor;
    return op;
}

// Saved starts with font 0 and colour 0 and ends with the given item, so a row can tell by that
// last item whose saved text a merge kept.
TSGOperation Formatted(uint32_t flags, uint16_t font, uint16_t color, TItemCode saved)
{
    TSGOperation op;
    op.Group = ogFormatting;
    op.Kind = okFormat;
    op.Flags = flags;
    op.Font = font;
    op.Color = color;
    op.Saved = {icFont, icColor, saved};
    return op;
}

TSGOperation Paragraph(int64_t start, uint16_t oldFormat, uint16_t newFormat)
{
    TSGOperation op;
    op.Group = ogParagraph;
    op.Kind = okParaFormat;
    op.Paragraph = start;
    op.OldFormat = oldFormat;
    op.NewFormat = newFormat;
    return op;
}

TSGOperation Page(int oldWidth, int newWidth)
{
    TSGOperation op;
    op.Group = ogPage;
    op.Kind = okPageSettings;
    op.OldPage.PageWidth = oldWidth;
    op.NewPage.PageWidth = newWidth;
    return op;
}

// The last saved item doubles as a label: redoStepsForgottenByNewStep() tells its steps apart by
// Saved.back().
TSGOperation Deleted(TItemCode saved)
{
    TSGOperation op;
    op.Group = ogDeleting;
    op.Kind = okDeleteSelection;
    op.Saved = {icFont, icColor, saved};
    return op;
}

// A store that fails from a given write (or read) on.
class TFailingStore final : public THistoryStore {
public:
    int WritesLeft = 1000;
    int ReadsLeft = 1000;
    std::unique_ptr<THistoryStore> Inner = MakeMemoryHistoryStore();

    bool Write(qint64 offset, const QByteArray &bytes) override
    {
        // The count drops on failing calls too, so once used up it stays below 1 until a test sets
        // it. With 1 left, the first write compares 1 > 0 and goes through; the second compares 0
        // > 0 and does not reach Inner, so it leaves no bytes there.
        return WritesLeft-- > 0 && Inner->Write(offset, bytes);
    }
    bool Read(qint64 offset, qint64 size, QByteArray &bytes) override
    {
        return ReadsLeft-- > 0 && Inner->Read(offset, size, bytes);
    }
    bool Truncate(qint64 size) override { return Inner->Truncate(size); }
};

// The editor takes over the store, so the raw pointer is good only while edit lives. glyphs comes
// before edit and is therefore destroyed after it. The failure callback holds this, so the object
// must stay where it was built.
struct TFailingDoc {
    TFakeGlyphProvider glyphs;
    TFailingStore *store;
    std::unique_ptr<TSGEdit> edit;
    QStringList reports;

    TFailingDoc()
    {
        auto owned = std::make_unique<TFailingStore>();
        store = owned.get();
        edit = std::make_unique<TSGEdit>(glyphs, std::move(owned));
        edit->History.OnFailure = [this](const QString &message) { reports << message; };
    }
    // Positions count from 1 and the end is exclusive: three characters are read as 1 to 4.
    QString Text() const { return edit->PlainText(1, edit->Text.Length() + 1); }
};

} // namespace

class TstHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merge_data();
    void merge();
    void recordsReadBack_data();
    void recordsReadBack();
    void shortRecordRefused();
    void redoStepsForgottenByNewStep();
    void fileStoreIsPrivateAndGoesWithTheHistory();
    void failedWriteStopsRecording();
    void failedReadOnUndoLeavesTheText();
};

void TstHistory::merge_data()
{
    QTest::addColumn<TSGOperation>("earlier");
    QTest::addColumn<TSGOperation>("newer");
    QTest::addColumn<TMergeResult>("result");
    QTest::addColumn<TSGOperation>("merged");

    TSGOperation typedAb = Typed("ab", 1, 2);
    QTest::newRow("typing in one look")
        << Typed("a", 1, 2) << Typed("b", 1, 2) << TMergeResult::Merged << typedAb;
    QTest::newRow("typing in another colour")
        << Typed("a", 1, 2) << Typed("b", 1, 3) << TMergeResult::Separate << TSGOperation();
    TSGOperation tab;
    tab.Code = icTab;
    QTest::newRow("a tab is its own step")
        << Typed("a", 0, 0) << tab << TMergeResult::Separate << TSGOperation();
    TSGOperation overwrittenA = Typed("a", 0, 0);
    overwrittenA.Kind = okOverwrite;
    QTest::newRow("insert and overwrite stay apart")
        << Typed("a", 0, 0) << overwrittenA << TMergeResult::Separate << TSGOperation();

    // Flags are united, the font comes from the first step and the colour from the second. The
    // saved item stays 'x', because undoing the merged step has to restore what stood there before
    // the first one.
    TSGOperation boldRed = Formatted(ofFont | ofColor, 3, 0, 'x');
    QTest::newRow("bold then red") << Formatted(ofFont, 3, 0, 'x') << Formatted(ofColor, 0, 0, 'y')
                                   << TMergeResult::Merged << boldRed;
    QTest::newRow("two fonts keep the newer")
        << Formatted(ofFont, 3, 0, 'x') << Formatted(ofFont, 4, 0, 'y') << TMergeResult::Merged
        << Formatted(ofFont, 4, 0, 'x');

    QTest::newRow("moves add up") << Moved(2, 0, 0) << Moved(3, 0, 7) << TMergeResult::Merged
                                  << Moved(5, 0, 7);
    QTest::newRow("right then left")
        << Moved(1, 0, 0) << Moved(-1, 0, 0) << TMergeResult::Cancelled << TSGOperation();
    // The distance is 1 - 1 = 0 here too, but the anchor went from 0 to 3, so there is still
    // something to undo and the step survives.
    QTest::newRow("back to the start with a selection made")
        << Moved(1, 0, 3) << Moved(-1, 3, 3) << TMergeResult::Merged << Moved(0, 0, 3);

    // The old format comes from the first step and the new one from the second: 0 to 1 and 1 to 2
    // become 0 to 2. If both ends are equal, as in the next row, the steps cancel.
    QTest::newRow("indent twice") << Paragraph(5, 0, 1) << Paragraph(5, 1, 2)
                                  << TMergeResult::Merged << Paragraph(5, 0, 2);
    QTest::newRow("indent then outdent")
        << Paragraph(5, 0, 1) << Paragraph(5, 1, 0) << TMergeResult::Cancelled << TSGOperation();
    QTest::newRow("two paragraphs")
        << Paragraph(5, 0, 1) << Paragraph(9, 1, 2) << TMergeResult::Separate << TSGOperation();

    QTest::newRow("page settings twice")
        << Page(100, 120) << Page(120, 140) << TMergeResult::Merged << Page(100, 140);
    QTest::newRow("page settings back")
        << Page(100, 120) << Page(120, 100) << TMergeResult::Cancelled << TSGOperation();

    QTest::newRow("deletions never merge")
        << Deleted('a') << Deleted('b') << TMergeResult::Separate << TSGOperation();
    TSGOperation moveAsTyping = Moved(1, 0, 0);
    moveAsTyping.Group = ogTyping;
    QTest::newRow("another group")
        << Moved(1, 0, 0) << moveAsTyping << TMergeResult::Separate << TSGOperation();
}

void TstHistory::merge()
{
    QFETCH(TSGOperation, earlier);
    QFETCH(TSGOperation, newer);
    QFETCH(TMergeResult, result);
    QFETCH(TSGOperation, merged);
    // Merge() works on its first argument in place, so a copy is needed to show that a refused
    // merge left it alone.
    const TSGOperation before = earlier;
    QCOMPARE(Merge(earlier, newer), result);
    if (result == TMergeResult::Merged)
        QVERIFY(earlier == merged);
    if (result == TMergeResult::Separate)
        QVERIFY(earlier == before);
}

void TstHistory::recordsReadBack_data()
{
    QTest::addColumn<TSGOperation>("op");
    TSGOperation typed = Typed(QStringLiteral("h\u00e9llo"), 7, icCustomColor | 2);
    typed.FontAtCaret = 3;
    QTest::newRow("typing") << typed;
    TSGOperation object;
    object.Code = ObjectCode(icBitmap, 4);
    QTest::newRow("picture") << object;
    // -70000 does not fit in 16 bits and 1LL << 40 does not fit in 32, so a field stored too
    // narrow would come back changed.
    QTest::newRow("caret") << Moved(-70000, 1LL << 40, 12);
    QTest::newRow("format") << Formatted(ofFont | ofColor | ofCaretAtStart, 9, 22, 'q');
    QTest::newRow("paragraph") << Paragraph(17, 2, 65535);
    TSGOperation page = Page(100, 8192);
    page.NewPage.BkgndColor = 0xFF8040;
    page.NewPage.WordWrap = false;
    page.NewPage.HorzAlign = haScatter;
    page.NewPage.OffsetY = -12;
    QTest::newRow("page") << page;
    TSGOperation deleted = Deleted(icParagraph);
    deleted.Flags = ofSingleItem | ofBackwards;
    QTest::newRow("deletion") << deleted;
}

void TstHistory::recordsReadBack()
{
    QFETCH(TSGOperation, op);
    QVERIFY(TSGOperation::Read(op.Write()) == op);
}

void TstHistory::shortRecordRefused()
{
    QByteArray record = Formatted(ofFont, 1, 0, 'x').Write();
    record.chop(1);
    QVERIFY_THROWS_EXCEPTION(sg::Exception, TSGOperation::Read(record));
    // A text length beyond what the record holds.
    QByteArray typed = Typed("ab", 0, 0).Write();
    // Index 18 depends on the record layout that Write() produces, so a change of layout has to
    // move it. 0x7F makes the length at least 127, while the record holds two characters.
    typed[18] = char(0x7F);
    QVERIFY_THROWS_EXCEPTION(sg::Exception, TSGOperation::Read(typed));
}

void TstHistory::redoStepsForgottenByNewStep()
{
    TSGHistory history(MakeMemoryHistoryStore());
    history.Record(Deleted('a'));
    history.Record(Deleted('b'));
    history.Record(Deleted('c'));
    QCOMPARE(history.TakeUndo()->Saved.back(), TItemCode('c'));
    QCOMPARE(history.TakeUndo()->Saved.back(), TItemCode('b'));
    QVERIFY(history.CanRedo());
    QCOMPARE(history.TakeRedo()->Saved.back(), TItemCode('b'));

    // At this point a and b are done and c waits to be redone. A new step drops c, leaving a, b
    // and the move: three steps, taken back in reverse order.
    history.Record(Moved(1, 0, 0));
    QVERIFY(!history.CanRedo());
    QCOMPARE(history.StepCount(), 3);
    QCOMPARE(history.TakeUndo()->Kind, okCaret);
    QCOMPARE(history.TakeUndo()->Saved.back(), TItemCode('b'));
    QCOMPARE(history.TakeUndo()->Saved.back(), TItemCode('a'));
    QVERIFY(!history.CanUndo());
}

// Compares the directories in the temp path before, during and after an editor's life, so other
// programs must leave that list unchanged meanwhile.
void TstHistory::fileStoreIsPrivateAndGoesWithTheHistory()
{
    const QDir temp(QDir::tempPath());
    const QStringList before = temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    {
        TFakeGlyphProvider glyphs;
        TSGEdit edit(glyphs);
        edit.TypeText(u"abc");
        // The move separates the two typed runs, so Undo() takes back only the d.
        edit.MoveCaret(-1, false);
        edit.TypeText(u"d");
        edit.Undo();
        QCOMPARE(edit.PlainText(1, edit.Text.Length() + 1), QStringLiteral("abc"));

        QStringList made = temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &name : before)
            made.removeAll(name);
        QCOMPARE(made.size(), 1);
        const QFileInfo dir(temp.filePath(made[0]));
        // Qt reports the current user's rights as User bits beside those of the owner. They are
        // masked out, and the exact comparison then fails if group or others have any right.
        QCOMPARE(dir.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QFileInfoList files = QDir(dir.filePath()).entryInfoList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].size() > 0);
        QCOMPARE(files[0].permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }
    QCOMPARE(temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

void TstHistory::failedWriteStopsRecording()
{
    TFailingDoc doc;
    doc.edit->TypeText(u"ab");
    doc.edit->MoveCaret(-1, false);
    doc.store->WritesLeft = 0;
    doc.edit->TypeText(u"x");
    QCOMPARE(doc.Text(), QStringLiteral("axb"));
    QCOMPARE(doc.reports.size(), 1);
    QVERIFY(doc.edit->History.Failed());
    QVERIFY(!doc.edit->CanUndo());
    QVERIFY(!doc.edit->CanRedo());

    // Editing goes on without a history and without further reports.
    doc.store->WritesLeft = 1000;
    // The store would accept writes again, but the history stays off: Undo() finds no step, and
    // the y remains.
    doc.edit->TypeText(u"y");
    doc.edit->Undo();
    QCOMPARE(doc.Text(), QStringLiteral("axyb"));
    QVERIFY(!doc.edit->CanUndo());
    QCOMPARE(doc.reports.size(), 1);
}

void TstHistory::failedReadOnUndoLeavesTheText()
{
    TFailingDoc doc;
    doc.edit->TypeText(u"ab");
    doc.edit->MoveCaret(-1, false);
    doc.edit->TypeText(u"x");
    // The x was recorded without trouble; only reading the step back fails. Undo() must then
    // change nothing, report once and offer no further undo.
    doc.store->ReadsLeft = 0;
    doc.edit->Undo();
    QCOMPARE(doc.Text(), QStringLiteral("axb"));
    QCOMPARE(doc.reports.size(), 1);
    QVERIFY(!doc.edit->CanUndo());
}

// Runs without a GUI application, so nothing in these tests may need real fonts or a screen.
QTEST_GUILESS_MAIN(TstHistory)
#include "tst_history.moc"
