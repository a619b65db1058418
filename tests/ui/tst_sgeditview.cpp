/*
 * Drives an editor view with synthetic key, mouse, wheel, input method and clipboard events, then
 * checks the text, caret, selection, pixels, signals and memory use that result. A test builds a
 * TViewFixture, which owns the fake glyphs and a shown view of known geometry, sends it a script
 * through Keys or events at points from ItemPoint, and in most cases compares the string from
 * Marked with an expected one. Where a test changes the view's TSGEdit directly, a Refresh or a
 * further key comes before the view is checked. The clipboard belongs to the whole application, so
 * init empties it before a test runs.
 */
#include "fakeglyphs.h"

#include "text/colorkinds.h"
#include "text/editstate.h"
#include "text/sgrichtext.h"
#include "text/ui/sgeditview.h"
#include "text/ui/zoomedpages.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>

using namespace sg;

namespace {

constexpr QRgb kViewRgb = 0xFFA6CAF0;  // light blue
constexpr QRgb kFrameRgb = 0xFF800000; // dark red

// An editor view on the fake glyphs: "SG Pixel" 12 (lines 16 high, characters 6 wide), pages
// 120 x 40 (two lines each), with fixed scroll bars so that the client size is known.
struct TViewFixture {
    // Must stay declared before view, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    TFakeGlyphProvider glyphs;
    TSGEditView view{glyphs};

    explicit TViewFixture(QSize size = QSize(200, 120))
    {
        TSGEdit &edit = view.Edit();
        edit.Objects.Fonts.Items(0).Name = QStringLiteral("SG Pixel");
        edit.Objects.Fonts.Items(0).Size = 12;
        edit.SelectedFont = edit.Objects.Fonts.Items(0);
        // The settings are taken as a whole, two fields are changed and the whole is set again, so
        // the other page settings keep their defaults.
        TSGPageSettings page = edit.Layout.PageSettings();
        page.PageWidth = 120;
        page.PageHeight = 40;
        edit.SetPageSettings(page);
        // Drops the undo steps of the set-up, so that "C+Z" in a script reaches back to the empty
        // text and no further.
        edit.ClearHistory();
        // Without a frame the viewport is the view's size less the two scroll bars, which the row
        // arithmetic in ctrlPageAcrossRows and the scroll distances rely on.
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(size);
        view.show();
        view.activateWindow();
        view.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The font and the page size were changed on the TSGEdit itself, past the view's own event
        // handling, so the view is told to catch up before the first event.
        view.Refresh();
    }

    QWidget *Port() { return view.viewport(); }

    // The text's hard items ("|" paragraph, "/" page break, "\t" tab, "@" other), with "^" at
    // the caret and "*" at the other end of the selection.
    QString Marked()
    {
        const TSGEdit &edit = view.Edit();
        QString out;
        // A position among switches shows before the hard item that follows them.
        const qsizetype caret = NextHardItem(edit.Text, edit.Caret());
        // The anchor goes through the same step as the caret; otherwise a switch between the two
        // could make one spot in the visible text look like two.
        const qsizetype anchor = NextHardItem(edit.Text, edit.Anchor());
        // The caret is tested first, so a place that is both caret and anchor gives a single "^".
        // The "*" also needs a real selection.
        const auto mark = [&](qsizetype p) {
            if (p == caret)
                out += u'^';
            else if (edit.HasSelection() && p == anchor)
                out += u'*';
        };
        const qsizetype length = edit.Text.Length();
        // Positions count from 1 and the loop runs one past the last item, because the caret can
        // stand after it. For "ab" with the caret at the end, p = 3 adds the "^" and the loop
        // breaks before it looks for a character.
        for (qsizetype p = 1; p <= length + 1; ++p) {
            const TItemCode c = edit.Text.At(p);
            // Switches, which change the look and not the text, are left out of the string, so the
            // expected strings stay the same whatever formatting a test applies.
            if (p <= length && !IsHardItem(c))
                continue;
            // The mark goes in before the item at p, since a caret position lies in front of the
            // item with the same number.
            mark(p);
            if (p > length)
                break;
            out += IsCharacterCode(c) ? QChar(CharacterOf(c))
                   : c == icParagraph ? u'|'
                   : c == icPageBreak ? u'/'
                   : c == icTab       ? u'\t'
                                      : u'@';
        }
        return out;
    }

    // Steps separated by spaces: "t:text" typed key by key ("_" a space), key names with
    // optional "C+", "S+", "CS+" modifiers, "alt:digits" on the keypad.
    void Keys(const QString &script)
    {
        static const std::map<QString, Qt::Key> names = {
            {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down},   {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
            {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"Enter", Qt::Key_Return},
            {"Tab", Qt::Key_Tab},     {"Space", Qt::Key_Space},   {"Bksp", Qt::Key_Backspace},
            {"Del", Qt::Key_Delete},  {"Ins", Qt::Key_Insert},    {"A", Qt::Key_A},
            {"B", Qt::Key_B},         {"C", Qt::Key_C},           {"V", Qt::Key_V},
            {"X", Qt::Key_X},         {"I", Qt::Key_I},           {"U", Qt::Key_U},
            {"Y", Qt::Key_Y},         {"Z", Qt::Key_Z},
        };
        // Steps are split at spaces and empty ones dropped, which is why typed text needs "_" for
        // a space and why a script can be joined from pieces with extra spaces between them.
        for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
            if (step.startsWith(QStringLiteral("t:"))) {
                QTest::keyClicks(&view, step.mid(2).replace(u'_', u' '));
                continue;
            }
            // Works on raw key events because the digits have to arrive between one press and one
            // release of Alt. "alt:0169" sends Alt down, the keypad digits 0, 1, 6, 9, then Alt
            // up, and the character is expected once the sequence is over.
            if (step.startsWith(QStringLiteral("alt:"))) {
                // Alt stays held across the digits.
                const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
                    QKeyEvent event(type, key, mods);
                    QApplication::sendEvent(&view, &event);
                };
                send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
                for (const QChar digit : step.mid(4)) {
                    // Relies on Qt numbering the digit keys in a row from Key_0; the keypad
                    // modifier is what tells them from the digits of the main block.
                    const int key = Qt::Key_0 + digit.digitValue();
                    send(QEvent::KeyPress, key, Qt::AltModifier | Qt::KeypadModifier);
                    send(QEvent::KeyRelease, key, Qt::AltModifier | Qt::KeypadModifier);
                }
                // On the release Alt no longer counts as held, so the event carries no modifier.
                send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
                continue;
            }
            Qt::KeyboardModifiers mods;
            QString name = step;
            // Splits the modifiers from the key name: "CS+Left" has its plus at 2, so the prefix
            // is "CS" and the name "Left". A name without a plus gives -1 and is looked up whole.
            const qsizetype plus = step.indexOf(u'+');
            if (plus > 0) {
                const QString prefix = step.left(plus);
                if (prefix.contains(u'C'))
                    mods |= Qt::ControlModifier;
                if (prefix.contains(u'S'))
                    mods |= Qt::ShiftModifier;
                name = step.mid(plus + 1);
            }
            const auto key = names.find(name);
            // An unknown name fails the test and leaves this function, so the rest of the script
            // is not sent; the message shows the step as it was written.
            QVERIFY2(key != names.end(), qPrintable(step));
            QTest::keyClick(&view, key->second, mods);
        }
    }

    // The viewport point of a view point at zoom 100, by the zoom and the scroll bars.
    QPoint Screen(QPoint viewPoint)
    {
        const int zoom = view.Zoom();
        // Zoom comes first and scrolling second, because the scroll bars count zoomed pixels. At
        // zoom 200 with the bar at 10, a view x of 50 lands at 50 * 200 / 100 - 10 = 90.
        return QPoint(viewPoint.x() * zoom / 100 - view.horizontalScrollBar()->value(),
                      viewPoint.y() * zoom / 100 - view.verticalScrollBar()->value());
    }

    // The left of item n (0-based) on a page's first line, a few pixels into it, and its top.
    QPoint ItemPoint(int page, int x, int line = 0)
    {
        const QRect rect = view.Edit().Layout.PageRect(kPaintEditor, page);
        return Screen(QPoint(rect.left() + x, rect.top() + 8 + 16 * line));
    }

    // RGB32 gives opaque pixels, which lets the tests compare them directly with constants that
    // have 0xFF in the top byte.
    QImage Grab() { return Port()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Reads the high-water mark of resident memory, which Linux reports in the VmHWM line as a number
// followed by a unit. The number is cut out after the six characters of the label; -1 means that
// the file or the line is not there.
qint64 PeakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// Lets the peak resident size start again from the current one.
bool ResetPeakRss()
{
    // Writing 5 to this file is Linux's request to set the high-water mark back to the present
    // resident size. Without it a peak from an earlier test would hide the growth that
    // zoomedOutMemory measures.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// The private slots are the tests. Qt Test calls init before each test function run, fills a table
// from the slot with the _data suffix where there is one, and then runs the slot of the same name
// once per row, so the two names must match.
class TstSGEditView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QApplication::clipboard()->clear(); }

    void keys_data();
    void keys();
    void ctrlPageAcrossRows();
    void styleKeys();
    void mouse_data();
    void mouse();
    void ctrlClickLineOrParagraph();
    void dragScrollsAndWheel();
    void renderedPage_data();
    void renderedPage();
    void selectionIsPainted();
    void caretFollowsTheZoom();
    void statusAndLookSignals();
    void inputMethodCommit();
    void fieldTimer();
    void copyAndCut();
    void pastePlainText_data();
    void pastePlainText();
    void richTextRoundTrip();
    void richTextBeforePlainText();
    void refusedPasteChangesNothing_data();
    void refusedPasteChangesNothing();
    void zoomedOutMemory_data();
    void zoomedOutMemory();
};

// A row holds a script for Keys and the string Marked must give afterwards. All rows start from an
// empty text in a new fixture, so they don't depend on their order.
void TstSGEditView::keys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("marked");

    QTest::newRow("typing at the caret") << "t:ab Left t:X"
                                         << "aX^b";
    QTest::newRow("shift extends") << "t:abc S+Left S+Left"
                                   << "a^bc*";
    QTest::newRow("arrow drops the selection") << "t:abc S+Left Left"
                                               << "a^bc";
    QTest::newRow("ctrl+right by word") << "t:ab_cd Home C+Right"
                                        << "ab ^cd";
    QTest::newRow("ctrl+left by word") << "t:ab_cd C+Left C+Left"
                                       << "^ab cd";
    QTest::newRow("ctrl+shift+left selects the word") << "t:ab_cd CS+Left"
                                                      << "ab ^cd*";
    // Home puts the caret before "c", and the word move then stops in front of the paragraph mark
    // instead of running on to the start of "ab".
    QTest::newRow("word moves stop at a break") << "t:ab Enter t:cd Home C+Left"
                                                << "ab^|cd";
    // Ten letters of 6, a space of 4 and ten more letters need 60 + 4 + 60 = 124 pixels, more than
    // the page's 120, so the b's wrap onto a second line. Changing the page width or the glyph
    // widths would undo this.
    QTest::newRow("home and end of a wrapped line") << "t:aaaaaaaaaa_bbbbbbbbbb Home S+End"
                                                    << "aaaaaaaaaa *bbbbbbbbbb^";
    // End stops before the space at which the line wraps; the place after the space already
    // belongs to the second line.
    QTest::newRow("end of the first wrapped line") << "t:aaaaaaaaaa_bbbbbbbbbb C+Home End"
                                                   << "aaaaaaaaaa^ bbbbbbbbbb";
    QTest::newRow("ctrl+home, ctrl+end") << "t:ab Enter t:cd C+Home CS+End"
                                         << "*ab|cd^";
    // The caret starts at x = 18, after "abc". The line "x" is just 6 wide, so the first Up ends
    // there, yet the second returns to 18 and not to 6.
    QTest::newRow("up and down keep the preferred x") << "t:abc Enter t:x Enter t:abc Up Up"
                                                      << "abc^|x|abc";
    // Left moves the caret from 6 to 0 on the middle line and makes that the new preferred x, so
    // the last Up lands before "abc".
    QTest::newRow("other moves forget the preferred x") << "t:abc Enter t:x Enter t:abc Up Left Up"
                                                        << "^abc|x|abc";
    QTest::newRow("down on the last line stays") << "t:ab Left Down"
                                                 << "a^b";
    QTest::newRow("ctrl+up to paragraph starts") << "t:ab Enter t:cd C+Up C+Up"
                                                 << "^ab|cd";
    QTest::newRow("ctrl+down to the next paragraph") << "t:ab Enter t:cd C+Home C+Down"
                                                     << "ab|^cd";
    QTest::newRow("enter and ctrl+enter") << "t:a Enter t:b C+Enter t:c"
                                          << "a|b/c^";
    QTest::newRow("tab inside a line") << "t:a Tab"
                                       << "a\t^";
    // The expected string has no tab in it: at a line start the key changes the indent and stores
    // no item that Marked would show. The same goes for the space row below.
    QTest::newRow("tab at a line start indents") << "Tab t:a"
                                                 << "a^";
    QTest::newRow("space at a line start indents") << "Space t:a"
                                                   << "a^";
    QTest::newRow("space inside a line") << "t:a Space t:b"
                                         << "a b^";
    QTest::newRow("backspace") << "t:abc Left Bksp"
                               << "a^c";
    QTest::newRow("delete") << "t:abc Home Del"
                            << "^bc";
    QTest::newRow("delete takes the selection") << "t:abc S+Left S+Left Del"
                                                << "a^";
    QTest::newRow("insert toggles overwrite") << "t:abc Home Ins t:XY"
                                              << "XY^c";
    QTest::newRow("insert twice inserts again") << "t:abc Home Ins Ins t:X"
                                                << "X^abc";
    QTest::newRow("typing replaces the selection") << "t:abc C+A t:X"
                                                   << "X^";
    // Both letters go in a single undo, so keys typed in a row count as one step.
    QTest::newRow("ctrl+z undoes the typing") << "t:ab C+Z"
                                              << "^";
    QTest::newRow("ctrl+y redoes it") << "t:ab C+Z C+Y"
                                      << "ab^";
    // A page 40 high holds two lines of 16, so "a" and "b" fill the first page and "c" starts the
    // second.
    QTest::newRow("pgdn to the next page start") << "t:a Enter t:b Enter t:c Enter t:d C+Home PgDn"
                                                 << "a|b|^c|d";
    QTest::newRow("pgdn on the last page to its end")
        << "t:a Enter t:b Enter t:c Enter t:d C+Home PgDn PgDn"
        << "a|b|c|d^";
    QTest::newRow("pgup to the page start, then the previous")
        << "t:a Enter t:b Enter t:c Enter t:d PgUp"
        << "a|b|^c|d";
    QTest::newRow("pgup twice") << "t:a Enter t:b Enter t:c Enter t:d PgUp PgUp"
                                << "^a|b|c|d";
    // The client is less than a page row high: each step goes one page with the same x.
    QTest::newRow("ctrl+pgdn to the next page, same x")
        << "t:ab Enter t:cd Enter t:ef C+Home Right C+PgDn"
        << "ab|cd|e^f";
    // The caret goes from x = 6 in "ef" to the same x on the last line of the page before, which
    // is "cd", and not back to "ab" where it began.
    QTest::newRow("ctrl+pgup to the previous page's bottom")
        << "t:ab Enter t:cd Enter t:ef C+Home Right C+PgDn C+PgUp"
        << "ab|c^d|ef";
    QTest::newRow("alt+0169 types the copyright sign") << "alt:0169" << u"\u00A9^"_qs;
    // The code 7 is a control character, so the digits are used up without adding anything to the
    // text.
    QTest::newRow("alt+0007 types nothing") << "t:a alt:0007"
                                            << "a^";
}

void TstSGEditView::keys()
{
    QFETCH(QString, keys);
    QFETCH(QString, marked);
    TViewFixture f;
    f.Keys(keys);
    QCOMPARE(f.Marked(), marked);
}

// A client several page rows high: Ctrl+PgDn steps rows x columns pages and keeps the caret's
// offsets in its page; Ctrl+PgUp comes back to the same place.
void TstSGEditView::ctrlPageAcrossRows()
{
    TViewFixture f(QSize(400, 300));
    QString text;
    for (char16_t c = u'a'; c <= u'r'; ++c)
        text += QString(2, QChar(c)) + u'|';
    // Takes off the last "|", so that the string has the form Marked returns, with marks between
    // the paragraphs and none after "rr".
    text.chop(1);
    for (const QString &paragraph : text.split(u'|'))
        f.Keys("t:" + paragraph + (paragraph == u"rr" ? "" : " Enter"));
    // The 18 paragraphs from "aa" to "rr" at two lines a page make 9 pages. The jump below needs
    // them all, as it goes from page 0 to page 8.
    QCOMPARE(f.view.Edit().Layout.TextInfo().Pages.size(), size_t(9));
    QCOMPARE(f.view.Edit().Layout.ViewGrid().Columns, 2);
    // Leaves the caret after the first "b" on the second line of page 0. Eight pages on, that
    // place is after the first "r" on the second line of the last page, which holds "qq" and "rr".
    f.Keys("C+Home Down Right");
    // Rows = (300 - 15 - 1 - 24 + 20) div 60 = 4, columns 2: eight pages on, one line down.
    f.Keys("C+PgDn");
    QString expected = text;
    QCOMPARE(f.Marked(), expected.insert(expected.indexOf(u"rr") + 1, u'^'));
    f.Keys("C+PgUp");
    expected = text;
    QCOMPARE(f.Marked(), expected.insert(expected.indexOf(u"bb") + 1, u'^'));
}

void TstSGEditView::styleKeys()
{
    TViewFixture f;
    f.Keys("t:ab C+A C+B C+I C+U");
    const TSGEdit &edit = f.view.Edit();
    // A look is stored as the number of an object in a table: the state at position 1 names the
    // font, and the table gives its style.
    const int font = ObjectIndexOf(StateAt(edit.Text, 1).Font);
    QCOMPARE(int(edit.Objects.Fonts.Items(font).Style),
             int(TSGFont::fsBold | TSGFont::fsItalic | TSGFont::fsUnderline));
    // The three toggles are one formatting step.
    f.Keys("C+Z");
    // The state is looked up again because the undo can change which font the text refers to. One
    // undo clearing all three bits shows that the toggles were merged.
    QCOMPARE(int(edit.Objects.Fonts.Items(ObjectIndexOf(StateAt(edit.Text, 1).Font)).Style), 0);
}

void TstSGEditView::mouse_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("marked");

    // Text "ab cd|ef" on page 0; x offsets into the page at zoom 100: a 0..6, b 6..12,
    // space 12..16, c 16..22, d 22..28.
    for (const int zoom : {100, 200}) {
        // The zoom becomes part of the row's name, which keeps the names apart and shows in a
        // failure which zoom was at fault.
        const QByteArray z = QByteArray::number(zoom);
        // The letter b covers 6 to 12 with its middle at 9: a click at 8 goes before it, the one
        // at 10 in the next row after it.
        QTest::newRow(z + " left half of b") << zoom << "click:8"
                                             << "a^b cd|ef";
        QTest::newRow(z + " right half of b") << zoom << "click:10"
                                              << "ab^ cd|ef";
        QTest::newRow(z + " beyond the line end") << zoom << "click:100"
                                                  << "ab cd^|ef";
        QTest::newRow(z + " second line") << zoom << "click2:7"
                                          << "ab cd|e^f";
        QTest::newRow(z + " shift+click extends") << zoom << "click:2 shift:27"
                                                  << "*ab cd^|ef";
        // The press at 2 is in the left half of "a", the release at 20 past the middle of "c" at
        // 19, so the selection runs from before "a" to after "c".
        QTest::newRow(z + " drag") << zoom << "drag:2:20"
                                   << "*ab c^d|ef";
        QTest::newRow(z + " double click a word") << zoom << "double:18"
                                                  << "ab *cd^|ef";
        QTest::newRow(z + " ctrl+click another line") << zoom << "click2:1 ctrl:3"
                                                      << "*ab cd|^ef";
        // Gives the same result as the row above, since the paragraph is one line long and line
        // and paragraph coincide. ctrlClickLineOrParagraph tells the two apart with a wrapped
        // paragraph.
        QTest::newRow(z + " ctrl+click the caret's line") << zoom << "click:1 ctrl:3"
                                                          << "*ab cd|^ef";
    }
}

void TstSGEditView::mouse()
{
    QFETCH(int, zoom);
    QFETCH(QString, gesture);
    QFETCH(QString, marked);
    TViewFixture f(QSize(400, 300));
    f.Keys("t:ab_cd Enter t:ef");
    // Comes after the typing and before the first ItemPoint, which reads the zoom and the scroll
    // bars at the time of the call.
    f.view.SetZoom(zoom);
    for (const QString &step : gesture.split(u' ')) {
        const QStringList parts = step.split(u':');
        const int x = parts[1].toInt();
        const QString kind = parts[0];
        const int line = kind == u"click2" ? 1 : 0;
        const QPoint at = f.ItemPoint(0, x, line);
        if (kind == u"drag") {
            QTest::mousePress(f.Port(), Qt::LeftButton, {}, at);
            const QPoint to = f.ItemPoint(0, parts[2].toInt());
            // The move is built by hand so that it reports the left button as held: NoButton is
            // the button that changed, LeftButton the one that is down. That is how Qt describes a
            // drag.
            QMouseEvent move(QEvent::MouseMove, to, f.Port()->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.Port(), &move);
            QTest::mouseRelease(f.Port(), Qt::LeftButton, {}, to);
        } else if (kind == u"double") {
            QTest::mouseDClick(f.Port(), Qt::LeftButton, {}, at);
        } else {
            const Qt::KeyboardModifiers mods = kind == u"shift"  ? Qt::ShiftModifier
                                               : kind == u"ctrl" ? Qt::ControlModifier
                                                                 : Qt::NoModifier;
            QTest::mouseClick(f.Port(), Qt::LeftButton, mods, at);
        }
    }
    QCOMPARE(f.Marked(), marked);
}

// A paragraph wrapped over two lines: Ctrl+click on another line than the caret's selects
// that line, on the caret's own line the paragraph, and again on a wholly selected line that
// line.
void TstSGEditView::ctrlClickLineOrParagraph()
{
    TViewFixture f(QSize(400, 300));
    f.Keys("t:aaaaaaaaaa_bbbbbbbbbb Enter t:c C+Home");
    // The caret is on the first line and the click on the second, so that line is selected
    // together with the paragraph mark that ends it.
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::ControlModifier, f.ItemPoint(0, 3, 1));
    QCOMPARE(f.Marked(), "aaaaaaaaaa *bbbbbbbbbb|^c");
    f.Keys("C+Home");
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::ControlModifier, f.ItemPoint(0, 3, 0));
    QCOMPARE(f.Marked(), "*aaaaaaaaaa bbbbbbbbbb|^c");
    // Selects exactly the first line, with the caret at its start and the anchor at its end. The
    // click that follows must give the line again and not the paragraph, and it turns the
    // selection round so that the caret is at the end.
    f.Keys("C+Home Down S+Up");
    QCOMPARE(f.Marked(), "^aaaaaaaaaa *bbbbbbbbbb|c");
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::ControlModifier, f.ItemPoint(0, 3, 0));
    QCOMPARE(f.Marked(), "*aaaaaaaaaa ^bbbbbbbbbb|c");
}

void TstSGEditView::dragScrollsAndWheel()
{
    TViewFixture f;
    for (int i = 0; i < 12; ++i)
        f.Keys("t:x Enter");
    f.view.SetZoom(200);
    QScrollBar *v = f.view.verticalScrollBar();
    v->setValue(0);
    // Makes sure that there is room to scroll; with a short range the steps below would be cut off
    // at the maximum and the exact values would not hold.
    QVERIFY(v->maximum() > 100);

    const QPoint inside = f.ItemPoint(0, 2);
    QTest::mousePress(f.Port(), Qt::LeftButton, {}, inside);
    // Five pixels below the viewport, with x unchanged, so that the drag leaves the client at its
    // lower edge alone.
    const QPoint below(inside.x(), f.Port()->height() + 5);
    QMouseEvent move(QEvent::MouseMove, below, f.Port()->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // Read after the press, so that the comparison covers the move event by itself.
    const int before = v->value();
    QApplication::sendEvent(f.Port(), &move);
    // One move outside the client scrolls 8 view pixels, which at zoom 200 are 16 on the scroll
    // bar.
    QCOMPARE(v->value(), before + 8 * 200 / 100);
    QVERIFY(f.view.Edit().HasSelection());
    QTest::mouseRelease(f.Port(), Qt::LeftButton, {}, below);

    const qsizetype caret = f.view.Edit().Caret();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent event(QPointF(10, 10), f.Port()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Port(), &event);
    };
    v->setValue(0);
    wheel(-120, Qt::NoModifier);
    // A wheel notch is 120 units and scrolls two lines of 16; at zoom 200 that is 64. A negative
    // delta goes down.
    QCOMPARE(v->value(), 32 * 200 / 100);
    wheel(-240, Qt::ShiftModifier);
    // With Shift a notch scrolls a whole viewport height, and -240 is two notches. They are added
    // to the 64 from the step before.
    QCOMPARE(v->value(), 64 + 2 * f.Port()->height());
    wheel(100000, Qt::NoModifier);
    QCOMPARE(v->value(), 0);
    wheel(-100000, Qt::NoModifier);
    QCOMPARE(v->value(), v->maximum());
    // The wheel moves the view and not the caret, in contrast to the page keys.
    QCOMPARE(f.view.Edit().Caret(), caret);
}

void TstSGEditView::renderedPage_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("100") << 100;
    QTest::newRow("200") << 200;
    QTest::newRow("300") << 300;
}

// Every pixel of the page shows as a zoom-by-zoom block at the page's zoomed place, inside a
// dark red frame on the light blue surround.
void TstSGEditView::renderedPage()
{
    QFETCH(int, zoom);
    TViewFixture f(QSize(500, 400));
    f.Keys("t:WiW");
    // With nothing selected the colour applies to what is typed next, so the W in the following
    // step is red and "WiW" stays as it was.
    f.view.Edit().SetColorOfSelection(1, 0, 0);
    f.Keys("t:W Left Left");
    f.view.SetZoom(zoom);
    f.view.clearFocus(); // no caret in the picture
    const QImage shot = f.Grab();
    TSGTextLayout &layout = f.view.Edit().Layout;
    const QImage page = layout.PageImage(0);
    const QRect rect = layout.PageRect(kPaintEditor, 0);
    const QPoint origin = f.Screen(rect.topLeft());
    // The zooms in the table are multiples of 100, so the scale is exact. At 300, page pixel (4,
    // 2) fills the block from 12 to 14 across and 6 to 8 down, counted from the page's origin.
    const int scale = zoom / 100;
    // The end-of-text mark the editor draws after the text (at 6 + 3 + 6 + 8) may cover the
    // last glyph's edge.
    const int markLeft = 23 - 2;
    int lit = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < markLeft; ++x) {
            const QRgb want = page.pixel(x, y) | 0xFF000000;
            // Black is the page's background. Skipping it leaves the glyph pixels, and the count
            // of those proves that the loop compared something.
            if ((want & 0xFFFFFF) == 0)
                continue;
            ++lit;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    QCOMPARE(shot.pixel(origin.x() + x * scale + dx, origin.y() + y * scale + dy),
                             want);
        }
    }
    QVERIFY(lit > 20);
    // Red text where the red W was typed, after the first three items (6 + 3 + 6 wide).
    bool red = false;
    for (int y = 0; y < 16 && !red; ++y)
        for (int x = 15; x < 21 && !red; ++x)
            red = qRed(page.pixel(x, y)) > 0x80 && qGreen(page.pixel(x, y)) < 0x40;
    QVERIFY(red);
    // The frame is one view pixel wide and lies just outside the page, so it is zoomed with it and
    // is scale pixels thick on the screen. The samples are taken ten view pixels along the edges,
    // away from the corner.
    const QPoint frame = f.Screen(rect.topLeft() - QPoint(1, 1));
    QCOMPARE(shot.pixel(frame.x() + scale * 10, frame.y()), kFrameRgb);
    QCOMPARE(shot.pixel(frame.x(), frame.y() + scale * 10), kFrameRgb);
    QCOMPARE(shot.pixel(frame.x() - 2 * scale, frame.y() + scale * 10), kViewRgb);
    QCOMPARE(shot.pixel(origin.x() + scale * 60, origin.y() + scale * 30), 0xFF000000u);
}

void TstSGEditView::selectionIsPainted()
{
    TViewFixture f(QSize(400, 300));
    f.Keys("t:WWW");
    // The view loses the focus before both pictures, so that a caret can't add differences of its
    // own.
    f.view.clearFocus();
    const QImage plain = f.Grab();
    f.Keys("C+A");
    f.view.clearFocus();
    const QImage selected = f.Grab();
    const QRect rect = f.view.Edit().Layout.PageRect(kPaintEditor, 0);
    const QPoint origin = f.Screen(rect.topLeft());
    int changed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18; ++x)
            changed += plain.pixel(origin + QPoint(x, y)) != selected.pixel(origin + QPoint(x, y));
    // Three letters 6 wide and 16 high cover 288 pixels. More than 100 must change, which asks for
    // a painted area and not just an outline or a few edges.
    QVERIFY2(changed > 100, qPrintable(QString::number(changed)));
    // Outside the selected items the page keeps its background.
    QCOMPARE(selected.pixel(origin + QPoint(60, 30)), plain.pixel(origin + QPoint(60, 30)));
}

void TstSGEditView::caretFollowsTheZoom()
{
    TViewFixture f(QSize(400, 300));
    f.Keys("t:ab");
    for (const int zoom : {50, 100, 300}) {
        f.view.SetZoom(zoom);
        const QRect rect = f.view.Edit().Layout.PageRect(kPaintEditor, 0);
        const QRect caret = f.view.CaretRect();
        // Two letters of 6 put the caret at x = 12 on the first line. Screen turns that into the
        // viewport point expected at the current zoom.
        const QPoint at = f.Screen(rect.topLeft() + QPoint(12, 0));
        QCOMPARE(caret.topLeft(), at);
        // The caret is 2 view pixels wide but at least one on the screen: 1 at zoom 50, 2 at 100
        // and 6 at 300.
        QCOMPARE(caret.width(), std::max(1, 2 * zoom / 100));
        QCOMPARE(caret.height(), 16 * zoom / 100);
    }
    // A zoom out of range is moved to the nearest limit, 500 or 10, and not refused.
    f.view.SetZoom(1000);
    QCOMPARE(f.view.Zoom(), 500);
    f.view.SetZoom(1);
    QCOMPARE(f.view.Zoom(), 10);

    // Typing far down keeps the caret in view, half a line below it.
    f.view.SetZoom(300);
    for (int i = 0; i < 10; ++i)
        f.Keys("Enter t:x");
    const QRect caret = f.view.CaretRect();
    QVERIFY(f.view.verticalScrollBar()->value() > 0);
    QVERIFY(caret.top() >= 0 && caret.bottom() < f.Port()->height());
    // Half a line of 16 at zoom 300 is 24 pixels, the room that has to remain under the caret.
    QVERIFY(f.Port()->height() - caret.bottom() >= 16 * 3 / 2);
}

void TstSGEditView::statusAndLookSignals()
{
    TViewFixture f;
    QSignalSpy status(&f.view, &TSGEditView::StatusChanged);
    QSignalSpy content(&f.view, &TSGEditView::ContentChanged);
    QSignalSpy font(&f.view, &TSGEditView::FontChanged);
    QSignalSpy color(&f.view, &TSGEditView::ColorChanged);
    QSignalSpy page(&f.view, &TSGEditView::PageSettingsChanged);
    f.Keys("t:ab Enter t:cd Enter t:ef Left");
    // Two lines to a page put "e^f" on the first line of the second page of two, with the caret at
    // the second column. The last value is the overwrite state, which Ins turns on below.
    QCOMPARE(status.last(), (QVariantList{2, 2, 1, 2, false}));
    QVERIFY(content.count() >= 7);
    f.Keys("Ins");
    QCOMPARE(status.last(), (QVariantList{2, 2, 1, 2, true}));

    f.Keys("C+Home S+Right C+B");
    // The count so far is kept as a base, because the steps up to here may have given more than
    // one signal and just the one from End matters.
    const int fonts = font.count();
    QVERIFY(fonts >= 1);
    f.Keys("End");
    QCOMPARE(font.count(), fonts + 1); // from the bold "a" to the plain text at "b"
    QCOMPARE(color.count(), 0);
    // The edit is changed behind the view, so Refresh has to follow before the signal is counted.
    // The page settings below are handled in the same way.
    f.view.Edit().SetColorOfSelection(3, 0, 0);
    f.view.Refresh();
    QCOMPARE(color.count(), 1);

    QCOMPARE(page.count(), 0);
    TSGPageSettings settings = f.view.Edit().Layout.PageSettings();
    settings.PageWidth = 90;
    f.view.Edit().SetPageSettings(settings);
    f.view.Refresh();
    QCOMPARE(page.count(), 1);
}

void TstSGEditView::inputMethodCommit()
{
    TViewFixture f;
    f.Keys("t:a");
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(&f.view, &preedit);
    // Text still being composed is not part of the document; the commit string is what gets
    // inserted.
    QCOMPARE(f.Marked(), "a^");
    QInputMethodEvent commit;
    commit.setCommitString(u"\u4F60\u597D"_qs);
    QApplication::sendEvent(&f.view, &commit);
    QCOMPARE(f.Marked(), u"a\u4F60\u597D^"_qs);
    const QRect cursor = f.view.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // CaretRect counts from the viewport, while the input method asks the view, so the rectangle
    // is moved by the viewport's place inside the view.
    QCOMPARE(cursor, f.view.CaretRect().translated(f.Port()->pos()));
}

void TstSGEditView::fieldTimer()
{
    TViewFixture f;
    QTimer *timer = f.view.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    f.view.Edit().InsertSensorField(TSGTempFormat());
    f.view.Refresh();
    QVERIFY(!timer->isActive()); // a sensor shows no clock
    f.view.Edit().InsertTimeField(TSGTimeFormat());
    f.view.Refresh();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // Backspace takes out the time field just inserted. The sensor field is still there, and the
    // timer stops all the same.
    f.Keys("Bksp");
    QVERIFY(!timer->isActive());
    f.view.Edit().InsertCounter(TSGDecounter());
    f.view.Refresh();
    QVERIFY(timer->isActive());
}

void TstSGEditView::copyAndCut()
{
    TViewFixture f;
    // Home goes before "c", the two Lefts pass the paragraph mark and "b", and the three Rights
    // with Shift take in "b", the mark and "c".
    f.Keys("t:ab Enter t:cd Home Left Left S+Right S+Right S+Right C+C");
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), "b\nc");
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // The copy also offers a picture, here with the size of a whole page, 120 x 40, and not of the
    // selected items.
    QCOMPARE(picture.size(), QSize(120, 40));
    QCOMPARE(f.Marked(), "a*b|c^d");

    f.Keys("C+X");
    QCOMPARE(f.Marked(), "a^d");
    QCOMPARE(QApplication::clipboard()->text(), "b\nc");
    f.Keys("C+V");
    QCOMPARE(f.Marked(), "ab|c^d");
    f.Keys("C+Z");
    QCOMPARE(f.Marked(), "a^d");
    // The first undo took back the paste and this one the cut, which brings back the selection as
    // well as the text.
    f.Keys("C+Z");
    QCOMPARE(f.Marked(), "a*b|c^d");

    // Without a selection copy leaves the clipboard alone.
    f.Keys("End C+C");
    QCOMPARE(QApplication::clipboard()->text(), "b\nc");
}

// The "*" in the expected strings shows where the pasted text begins. pastePlainText removes it
// from both sides, so just the text and the caret count.
void TstSGEditView::pastePlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marked");
    QTest::newRow("LF") << "x\ny"
                        << "a*x|y^b";
    QTest::newRow("CR LF") << "x\r\ny"
                           << "a*x|y^b";
    QTest::newRow("lone CR") << "x\ry"
                             << "a*x|y^b";
    QTest::newRow("blank line in CR LF") << "x\r\n\r\ny"
                                         << "a*x||y^b";
    // CR LF is one break in that order alone; here LF is a break by itself and the CR after it
    // another.
    QTest::newRow("LF CR is two breaks") << "x\n\ry"
                                         << "a*x||y^b";
    QTest::newRow("control units dropped") << u"x\u0001\u001Fy"_qs << "a*xy^b";
}

void TstSGEditView::pastePlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, marked);
    TViewFixture f;
    f.Keys("t:ab Left");
    QApplication::clipboard()->setText(text);
    f.Keys("C+V");
    // The pasted text ends at the caret; one undo takes it all away.
    QCOMPARE(f.Marked().remove(u'*'), QString(marked).remove(u'*'));
    f.Keys("C+Z");
    QCOMPARE(f.Marked(), "a^b");
}

// The private form carries the look: a red "b" pasted elsewhere stays red, the text after it
// keeps its own colour, and one undo takes the paste back.
void TstSGEditView::richTextRoundTrip()
{
    TViewFixture f;
    f.Keys("t:abc Left S+Left");
    f.view.Edit().SetColorOfSelection(1, 0, 0);
    f.view.Refresh();
    f.Keys("C+C");
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat(SGRichTextMimeType()));
    // The clipboard must hold the same bytes as saving the selected range directly, so copying
    // adds nothing of its own to the private form.
    QCOMPARE(
        data->data(SGRichTextMimeType()),
        f.view.Edit().SaveToStream(f.view.Edit().SelectionStart(), f.view.Edit().SelectionEnd()));
    f.Keys("C+Home C+V");
    QCOMPARE(f.Marked(), "b^abc");
    const TSGEdit &edit = f.view.Edit();
    // Gives the colour number in force after the given count of hard items. In "babc" the numbers
    // 0 to 3 stand for the pasted "b", then "a", the first coloured "b" and "c".
    const auto colorOf = [&](int hardIndex) {
        return ObjectIndexOf(StateAt(edit.Text, AfterHardItems(edit.Text, 1, hardIndex)).Color);
    };
    QCOMPARE(colorOf(0), 1);
    QCOMPARE(colorOf(1), 0);
    QCOMPARE(colorOf(2), 1);
    QCOMPARE(colorOf(3), 0);
    f.Keys("C+Z");
    QCOMPARE(f.Marked(), "^abc");
}

void TstSGEditView::richTextBeforePlainText()
{
    TViewFixture source;
    source.Keys("t:Q C+A");
    std::unique_ptr<QMimeData> data = std::make_unique<QMimeData>();
    // Positions 1 to 2 hold the "Q". The plain text beside it is different on purpose, so the
    // result tells which form was pasted.
    data->setData(SGRichTextMimeType(), source.view.Edit().SaveToStream(1, 2));
    data->setText(QStringLiteral("zzz"));
    // The clipboard takes ownership of the data, hence the release.
    QApplication::clipboard()->setMimeData(data.release());
    TViewFixture f;
    f.Keys("t:a C+V");
    QCOMPARE(f.Marked(), "aQ^");
}

void TstSGEditView::refusedPasteChangesNothing_data()
{
    QTest::addColumn<QByteArray>("richText"); // empty: a plain text too long
    QTest::newRow("plain text too long") << QByteArray();
    QTest::newRow("malformed private form") << QByteArray("SGT not really", 14);
}

void TstSGEditView::refusedPasteChangesNothing()
{
    QFETCH(QByteArray, richText);
    TViewFixture f;
    f.Keys("t:ab");
    std::unique_ptr<QMimeData> data = std::make_unique<QMimeData>();
    if (richText.isEmpty()) {
        // One unit above the limit, the shortest text that has to be refused.
        data->setText(QString(kMaxPastedUnits + 1, u'x'));
    } else {
        data->setData(SGRichTextMimeType(), richText);
        // Valid plain text goes along with the malformed data; "ab" staying as it is shows that
        // the paste does not fall back to it.
        data->setText(QStringLiteral("plain"));
    }
    QApplication::clipboard()->setMimeData(data.release());
    bool told = false;
    // The paste reports its refusal in a modal box, whose event loop keeps the key step below from
    // returning. The timer is therefore set up first: it fires inside that loop, notes the box and
    // closes it.
    QTimer::singleShot(0, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            told = true;
            box->close();
        }
    });
    f.Keys("C+V");
    QVERIFY(told);
    QCOMPARE(f.Marked(), "ab^");
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The undo takes back the typing of "ab", so the refused paste has left no step in the
    // history.
    f.Keys("C+Z");
    QCOMPARE(f.Marked(), "^");
}

void TstSGEditView::zoomedOutMemory_data()
{
    QTest::addColumn<int>("pageSide");
    QTest::addColumn<int>("pages");
    QTest::newRow("many small pages") << 100 << 3000;
    QTest::newRow("one huge page") << 8192 << 1;
}

// Zooming out draws many more pages, but never holds a picture of the zoomed-out client.
void TstSGEditView::zoomedOutMemory()
{
    QFETCH(int, pageSide);
    QFETCH(int, pages);
    TViewFixture f(QSize(1920, 1080));
    TSGEdit &edit = f.view.Edit();
    TSGPageSettings settings = edit.Layout.PageSettings();
    settings.PageWidth = settings.PageHeight = pageSide;
    edit.SetPageSettings(settings);
    // The text starts with one page and a break adds another, so 2999 breaks make 3000 pages.
    for (int i = 1; i < pages; ++i)
        edit.TypeItem(icPageBreak);
    f.view.Refresh();
    QCOMPARE(edit.Layout.TextInfo().Pages.size(), size_t(pages));

    // Draws the client once from the top left corner and returns how far the memory peak rose, in
    // MiB, or -1 where the peak can't be reset. The first reading is taken after zooming and
    // scrolling, so it is mainly the drawing that is measured.
    const auto peakGrowthMiB = [&](int zoom) {
        f.view.SetZoom(zoom);
        f.view.horizontalScrollBar()->setValue(0);
        f.view.verticalScrollBar()->setValue(0);
        if (!ResetPeakRss())
            return qint64(-1);
        const qint64 before = PeakRssKiB();
        f.Grab();
        return (PeakRssKiB() - before) / 1024;
    };
    const qint64 at100 = peakGrowthMiB(100);
    const qint64 at10 = peakGrowthMiB(10);
    if (at100 < 0 || at10 < 0)
        QSKIP("the peak resident size cannot be reset here");
    // At zoom 10 a client of 1920 x 1080 shows about 19200 x 10800 view pixels, some 790 MiB at
    // four bytes each. A margin of 100 MiB is far below that, so a picture of the whole area would
    // fail here.
    QVERIFY2(at10 < at100 + 100,
             qPrintable(QStringLiteral("%1 MiB at zoom 10, %2 MiB at 100").arg(at10).arg(at100)));

    const std::vector<TZoomTile> tiles =
        VisibleZoomTiles(edit.Layout, f.Port()->size(), QPoint(0, 0), 10);
    QVERIFY(!tiles.empty());
    for (const TZoomTile &tile : tiles)
        QVERIFY(tile.Area.width() <= kZoomTileSide && tile.Area.height() <= kZoomTileSide);
    // Every page is in view at zoom 10 (the grid may pass the client's right edge by less
    // than a gap), each drawn once as far as it shows.
    std::map<int, qint64> covered;
    for (const TZoomTile &tile : tiles)
        covered[tile.Page] += qint64(tile.Area.width()) * tile.Area.height();
    QCOMPARE(covered.size(), size_t(pages));
    // The client in view pixels: at zoom 10 one screen pixel stands for ten of them.
    const QRect visible(0, 0, f.Port()->width() * 10, f.Port()->height() * 10);
    for (const auto &[page, area] : covered) {
        // A page's share reaches a gap to the left and right and one pixel above and below, beyond
        // the page itself, and is then cut to what the client shows.
        const QRect shown = edit.Layout.PageRect(kPaintEditor, page)
                                .adjusted(-TSGViewGrid::kPageGap, -1, TSGViewGrid::kPageGap, 1) &
                            visible;
        QCOMPARE(area, qint64(shown.width()) * shown.height());
    }
}

// Supplies main with an application object, which widgets and the clipboard need. The moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstSGEditView)
#include "tst_sgeditview.moc"
