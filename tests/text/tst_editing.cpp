/*
 * Exercises typing, deleting, formatting, pasting and undo in the editor. Most tests run a short
 * script on a fresh TEditDoc and compare either the visible result or the exact codes in the text,
 * often together with the number of undo steps. In the scripts, t: types, c: picks a colour, H, L
 * and R move the caret, S: selects, and u and r undo and redo; an underscore types a space. Many
 * expectations depend on which neighbouring actions merge into one step.
 */
#include "editdoc.h"

#include "base/errors.h"
#include "text/colorkinds.h"
#include "text/plaintext.h"

#include <QtTest>

using namespace sg;

class TstEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scripts_data();
    void scripts();
    void tidySwitches_data();
    void tidySwitches();
    void boldThenColourRedoesBoth();
    void backspaceOutdentsSecondLine();
    void plainTextPaste_data();
    void plainTextPaste();
    void oversizedPasteChangesNothing();
    void altKeypad_data();
    void altKeypad();
    void bufferGrowsPastItsFirstCells();
    void objectsAreSharedAndUndone();
    void customPairColoursSelection();
    void pageSettingsUndoneInOneStep();
    void lineEndFontIsWrittenAndUndone();
    void indentLeavesTheNextParagraphAlone();
};

// Each script runs on an empty editor; the text's look and the undo steps left are checked.
void TstEditing::scripts_data()
{
    QTest::addColumn<QString>("script");
    // A brace pair gives font and colour where they change from what came before, and | marks a
    // paragraph break.
    QTest::addColumn<QString>("look");
    // Counts recorded steps, not presses of undo. One undo can take back several: overwriting
    // leaves 6 steps below, and a single u brings that down to 2.
    QTest::addColumn<int>("undoSteps");

    // The caret move separates the two runs, so the undo takes only "ab" and leaves the typing of
    // "xy" and the move.
    QTest::newRow("typing after a colour change is one step") << "c:1 t:xy L c:0 t:ab u"
                                                              << "{0,1}xy" << 2;
    // Without a caret move in between, a change of colour does not split the typing, and one undo
    // empties the text.
    QTest::newRow("typing runs of two colours undo together") << "c:1 t:xy c:0 t:ab u"
                                                              << "" << 0;
    QTest::newRow("char, arrow, char: first undo") << "t:a L t:b u"
                                                   << "a" << 2;
    // The second undo only moves the caret back, so the text stays "a" while the count drops to 1.
    QTest::newRow("char, arrow, char: second undo") << "t:a L t:b u u"
                                                    << "a" << 1;
    QTest::newRow("char, arrow, char: third undo") << "t:a L t:b u u u"
                                                   << "" << 0;
    // With the caret back after "a", the new "c" lands there and joins the first typing step, so
    // the count stays at 1.
    QTest::newRow("the undone caret move puts the caret back") << "t:a L t:b u u t:c"
                                                               << "ac" << 1;
    // Moves in a row share a step. H alone already moved the caret, so the typing and that one
    // move make 2.
    QTest::newRow("right then left leaves no step") << "t:ab H R L"
                                                    << "ab" << 2;
    // The switch to colour 22 stands before "c", inside the deleted range. It has to outlive the
    // deletion, or "de" would fall back to colour 0.
    QTest::newRow("deleting into a blue run keeps its rest blue") << "t:ab c:22 t:cde H S:3 del"
                                                                  << "{0,22}de" << 4;
    QTest::newRow("deleting a selection comes back in one undo") << "t:ab c:22 t:cde H S:3 del u"
                                                                 << "ab{0,22}cde" << 3;
    QTest::newRow("typing over a selection is undone with it") << "t:abc H S:2 t:x u"
                                                               << "abc" << 2;
    // Typing "abc" and the move to the start are 2 steps. Overwriting with "xy" accounts for the
    // other 4, which are undone together.
    QTest::newRow("overwrite") << "t:abc H O t:xy"
                               << "xyc" << 6;
    QTest::newRow("overwrite undone") << "t:abc H O t:xy u"
                                      << "abc" << 2;
    // The "d" typed after the undo shows where the caret is: before "b" here, but after "b" in the
    // Backspace row.
    QTest::newRow("Delete undone leaves the caret before the item") << "t:abc H R del u t:d"
                                                                    << "adbc" << 3;
    QTest::newRow("Backspace undone leaves the caret after the item") << "t:abc H R R bs u t:d"
                                                                      << "abdc" << 3;
    QTest::newRow("redo typing") << "t:ab u r"
                                 << "ab" << 1;
    // The redo finds nothing, because typing "c" has discarded the undone step.
    QTest::newRow("new typing forgets the redo steps") << "t:ab u t:c r"
                                                       << "c" << 1;
    QTest::newRow("Backspace at the text start does nothing") << "t:ab H bs"
                                                              << "ab" << 2;
    // The first choice, colour 2, is never used and leaves neither a switch nor a step.
    QTest::newRow("colour without a selection only changes what is typed") << "t:a c:2 c:1 t:b"
                                                                           << "a{0,1}b" << 2;
}

void TstEditing::scripts()
{
    QFETCH(QString, script);
    QFETCH(QString, look);
    QFETCH(int, undoSteps);
    TEditDoc doc;
    doc.Run(script);
    QCOMPARE(doc.Look(), look);
    QCOMPARE(doc.edit.History.UndoCount(), undoSteps);
}

// The switches as written, not just the look: no doubles, no leftovers.
void TstEditing::tidySwitches_data()
{
    QTest::addColumn<QString>("script");
    // Here ~ with a number is a colour switch, so redundant switches that the look would hide
    // become visible.
    QTest::addColumn<QString>("codes");

    QTest::newRow("typed colour carries its own switch and the old one after it")
        << "c:1 t:xy c:0 t:ab"
        << "~1xy~0ab";
    // The caret goes past "ab" and the space, then "cd" is selected. Colour 2 replaces the switch
    // made for colour 1, and the ~0 after the word protects " ef".
    QTest::newRow("green then yellow leaves one switch") << "t:ab_cd_ef H R R R S:2 c:1 c:2"
                                                         << "ab ~2cd~0 ef";
    // Choosing the surrounding colour again must remove the switches on both sides of the word.
    QTest::newRow("colouring a word back to its colour leaves no switch")
        << "t:ab_cd H R R R S:2 c:1 c:0"
        << "ab cd";
    QTest::newRow("undoing a colour change restores the codes") << "t:ab_cd H R R R S:2 c:1 u"
                                                                << "ab cd";
    // "bc" is selected backwards from before "d". With it gone, the switch to 22 and the one back
    // to 0 affect nothing and have to go too.
    QTest::newRow("deleting a coloured word leaves no switch") << "t:a c:22 t:bc c:0 t:d L S:-2 del"
                                                               << "ad";
}

void TstEditing::tidySwitches()
{
    QFETCH(QString, script);
    QFETCH(QString, codes);
    TEditDoc doc;
    doc.Run(script);
    QCOMPARE(doc.Codes(), codes);
}

void TstEditing::boldThenColourRedoesBoth()
{
    TEditDoc doc;
    doc.Run("c:1 t:abc t:d S:-3 B c:0");
    // The bold font is the newest entry in the table, so its index is the last one.
    const int bold = doc.edit.Objects.Fonts.Count() - 1;
    QVERIFY(doc.edit.Objects.Fonts.Items(bold).Style & TSGFont::fsBold);
    const QString formatted = QStringLiteral("{0,1}a{%1,0}bcd").arg(bold);
    QCOMPARE(doc.Look(), formatted);
    const qsizetype steps = doc.edit.History.UndoCount();

    // Bold and colour were applied to the same selection in a row, and one Undo takes back both.
    doc.edit.Undo();
    QCOMPARE(doc.Look(), QStringLiteral("{0,1}abcd"));
    QCOMPARE(doc.edit.History.UndoCount(), steps - 1);
    doc.edit.Redo();
    QCOMPARE(doc.Look(), formatted);
}

void TstEditing::backspaceOutdentsSecondLine()
{
    TEditDoc doc;
    // 30 pixels wide: "aaa " fills the first line, the second "aaa" wraps.
    doc.Run("W:30 t:aaa_aaa H R R R R");
    QVERIFY(doc.edit.AtLineStart());
    // At the start of a line, Tab indents the whole paragraph instead of inserting an item. Both
    // indents grow by 8, so the first and the wrapped line move together.
    doc.Run("tab");
    const auto indent = [&] {
        // The paragraph format code is the first item of the text. It is read again on each call
        // because indenting can put a different code there.
        const int index = ObjectIndexOf(doc.edit.Text.At(1));
        const TSGParaFormat &f = doc.edit.Objects.ParaFormats.Items(index);
        return QPair<int, int>(f.FirstIndent, f.LeftIndent);
    };
    QCOMPARE(indent(), (QPair<int, int>(8, 8)));
    QVERIFY(doc.edit.AtLineStart());

    // Backspace at a line start first takes the indent away and deletes nothing. Only when the
    // indents are 0 does the next one remove the space before the caret.
    doc.Run("bs");
    QCOMPARE(doc.Look(), QStringLiteral("aaa aaa"));
    QCOMPARE(indent(), (QPair<int, int>(0, 0)));

    // Nothing left to outdent: the lines join.
    doc.Run("bs");
    QCOMPARE(doc.Look(), QStringLiteral("aaaaaa"));
    doc.Run("u");
    QCOMPARE(doc.Look(), QStringLiteral("aaa aaa"));
}

void TstEditing::plainTextPaste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("look");
    QTest::newRow("CR LF") << "a\r\nb\r\n"
                           << "a|b|";
    QTest::newRow("lone CR") << "a\rb"
                             << "a|b";
    QTest::newRow("lone LF") << "a\nb"
                             << "a|b";
    // Only CR followed by LF counts as one break; in the reverse order each character is a break
    // of its own.
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a||b";
    QTest::newRow("empty lines") << "a\r\n\r\nb"
                                 << "a||b";
    QTest::newRow("other controls dropped") << QString("\tx\x01y") << "xy";
}

void TstEditing::plainTextPaste()
{
    QFETCH(QString, text);
    QFETCH(QString, look);
    TEditDoc doc;
    // Both characters are selected, so the paste replaces the whole text. One undo must bring them
    // back and one redo must repeat the replacement.
    doc.Run("t:ab H S:2");
    doc.edit.PastePlainText(text);
    QCOMPARE(doc.Look(), look);
    doc.Run("u");
    QCOMPARE(doc.Look(), QStringLiteral("ab"));
    doc.Run("r");
    QCOMPARE(doc.Look(), look);
}

void TstEditing::oversizedPasteChangesNothing()
{
    TEditDoc doc;
    doc.Run("t:ab L S:-1");
    const QString codes = doc.Codes();
    const qsizetype steps = doc.edit.History.StepCount();
    // One unit over the limit. The size has to be checked before the selection is deleted,
    // otherwise text, steps and selection would already have changed when the exception is thrown.
    QVERIFY_THROWS_EXCEPTION(sg::Exception,
                             doc.edit.PastePlainText(QString(kMaxPastedUnits + 1, u'x')));
    QCOMPARE(doc.Codes(), codes);
    QCOMPARE(doc.edit.History.StepCount(), steps);
    QVERIFY(doc.edit.HasSelection());
}

void TstEditing::altKeypad_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("character"); // -1: nothing typed
    QTest::newRow("Alt+0169") << "0169" << 0xA9;
    QTest::newRow("Alt+65") << "65" << 0x41;
    QTest::newRow("largest") << "65535" << 0xFFFF;
    QTest::newRow("control code") << "31" << -1;
    QTest::newRow("zero") << "0" << -1;
    // 55296 is 0xD800 and 57343 is 0xDFFF, the two ends of the surrogate range. Half a pair is not
    // a character by itself.
    QTest::newRow("surrogate half") << "55296" << -1;
    QTest::newRow("last surrogate half") << "57343" << -1;
    // 65601 is 65536 + 65, which would turn into "A" if cut to 16 bits. 4294967361 is 2^32 + 65
    // and would do the same in 32 bits, so the sum must be kept from wrapping while digits arrive.
    QTest::newRow("beyond 16 bits") << "65601" << -1;
    QTest::newRow("many digits") << "000000000000065601" << -1;
    QTest::newRow("digits that would wrap") << "4294967361" << -1;
}

void TstEditing::altKeypad()
{
    QFETCH(QString, digits);
    QFETCH(int, character);
    TAltKeypadCode code;
    for (QChar d : digits)
        code.AddDigit(d.digitValue());
    const std::optional<char16_t> typed = code.Release();
    QCOMPARE(typed.has_value(), character >= 0);
    if (typed) {
        QCOMPARE(int(*typed), character);
        TEditDoc doc;
        doc.edit.TypeItem(*typed);
        QCOMPARE(doc.Look(), QString(QChar(*typed)));
    }
    // Release ends the entry even when it yields no character; otherwise old digits would run into
    // the next code.
    QVERIFY(!code.Pending());
}

void TstEditing::bufferGrowsPastItsFirstCells()
{
    TEditDoc doc;
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QChar(u'a' + i % 26);
    doc.edit.PastePlainText(text);
    // Typing at the start puts an item in front of 3000 others, so the whole content has to
    // survive the growth and the shift.
    doc.Run("H t:X");
    QCOMPARE(doc.Look(), u'X' + text);
    // Three undos take back the "X", the caret move and the paste.
    doc.Run("u u u");
    QCOMPARE(doc.Look(), QString());
}

void TstEditing::objectsAreSharedAndUndone()
{
    TEditDoc doc;
    TSGTimeFormat time;
    doc.edit.InsertTimeField(time);
    doc.edit.InsertTimeField(time);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc.edit.InsertPicture(picture);
    doc.edit.InsertPicture(picture);
    // @ stands for a field and # for a picture. Each item has its own code in the text, while
    // equal objects share one table entry.
    QCOMPARE(doc.Codes(), QStringLiteral("@@##"));
    QCOMPARE(doc.edit.Objects.TimeFormats.Count(), 1);
    QCOMPARE(doc.edit.Objects.Bitmaps.Count(), 1);
    // The four insertions follow each other without a caret move, so a single undo removes them
    // all.
    doc.Run("u");
    QCOMPARE(doc.Codes(), QString());
    doc.Run("r");
    QCOMPARE(doc.Codes(), QStringLiteral("@@##"));
}

void TstEditing::customPairColoursSelection()
{
    TEditDoc doc;
    doc.Run("t:abc L S:-1");
    doc.edit.SetColorOfSelection(kCustomColorKind, 0x00FF00, 0x0000FF);
    QCOMPARE(doc.edit.Objects.TextColors.Count(), 1);
    const TSGTextColor &pair = doc.edit.Objects.TextColors.Items(0);
    QCOMPARE(pair.ForeColor, TColorValue(0x00FF00));
    QCOMPARE(pair.BackColor, TColorValue(0x0000FF));
    // The text holds icCustomColor for the pair, while the editor reports the choice as
    // kCustomColorKind; the two numbers belong to different scales.
    QCOMPARE(doc.Look(), QStringLiteral("a{0,%1}b{0,0}c").arg(icCustomColor));
    // The caret takes the look of the item after it.
    doc.Run("H R");
    QCOMPARE(doc.edit.SelectedColor, kCustomColorKind);
    QCOMPARE(doc.edit.CustomForeColor, TColorValue(0x00FF00));
    doc.Run("R");
    QCOMPARE(doc.edit.SelectedColor, 0);
}

void TstEditing::pageSettingsUndoneInOneStep()
{
    TEditDoc doc;
    // Page changes in a row merge into one step that remembers the first state, here a width of
    // 100.
    doc.Run("W:50 W:60");
    QCOMPARE(doc.edit.History.UndoCount(), 1);
    doc.Run("u");
    QCOMPARE(doc.edit.Layout.PageSettings().PageWidth, 100);
    doc.Run("r");
    QCOMPARE(doc.edit.Layout.PageSettings().PageWidth, 60);
    // Going back to the width the step started from makes it pointless, so it is dropped and
    // nothing is left to undo.
    doc.Run("W:100");
    QVERIFY(!doc.edit.CanUndo());
    TSGPageSettings huge = doc.edit.Layout.PageSettings();
    huge.PageWidth = kMaxPageSide + 1;
    QVERIFY_THROWS_EXCEPTION(sg::Exception, doc.edit.SetPageSettings(huge));
    QVERIFY(!doc.edit.CanUndo());
}

void TstEditing::lineEndFontIsWrittenAndUndone()
{
    TEditDoc doc;
    doc.Run("t:ab");
    TSGFont big = doc.edit.SelectedFont;
    big.Size = 20;
    doc.edit.SetFontOfSelection(big);
    // At the end of a line the font is written into the text at once, as ^ with its table index,
    // even though nothing is selected or typed.
    QCOMPARE(doc.Codes(), QStringLiteral("ab^1"));
    doc.Run("t:c");
    QCOMPARE(doc.Look(), QStringLiteral("ab{1,0}c"));
    // The first undo takes the typed "c", the second the font switch.
    doc.Run("u u");
    QCOMPARE(doc.Look(), QStringLiteral("ab"));
    // A font chosen in the middle of a line only changes what is typed next.
    doc.Run("L");
    doc.edit.SetFontOfSelection(big);
    QCOMPARE(doc.Look(), QStringLiteral("ab"));
    // The typed "x" brings a switch to font 1 and one back to font 0, so "b" keeps its look.
    doc.Run("t:x");
    QCOMPARE(doc.Look(), QStringLiteral("a{1,0}x{0,0}b"));
}

void TstEditing::indentLeavesTheNextParagraphAlone()
{
    TEditDoc doc;
    doc.Run("t:ab P t:cd H tab");
    // Fetches the layout anew on each call, since a line reference would not stay usable after an
    // edit.
    const auto firstIndent = [&](int line) {
        const TSGLineInfo &info = doc.edit.Layout.TextInfo().Pages.at(0).Lines.at(size_t(line));
        return doc.edit.Objects.ParaFormats.Items(info.Start.ParaFormat).FirstIndent;
    };
    QCOMPARE(firstIndent(0), 8);
    // A format code stays in force until the next one, so indenting the first paragraph has to
    // restore the old format for the second.
    QCOMPARE(firstIndent(1), 0);
    QCOMPARE(doc.Look(), QStringLiteral("ab|cd"));
    doc.Run("u");
    QCOMPARE(firstIndent(0), 0);
    QCOMPARE(firstIndent(1), 0);
}

QTEST_GUILESS_MAIN(TstEditing)
#include "tst_editing.moc"
