/*
 * Shows the text held by m_edit as zoomed pages in a scroll area and turns keys, mouse, input
 * method and clipboard into edits on it. User actions that edit or move the caret run through
 * Act(), which reports errors and then calls AfterChange() to renew the page grid, scroll to the
 * caret, emit change signals and repaint. Points exist in two systems, viewport pixels and layout
 * pixels at zoom 100, with ToView() and FromView() converting between them. Text positions count
 * from 1. Vertical moves share m_preferredX and m_preferredY, which other actions clear.
 */
#include "text/ui/sgeditview.h"

#include "base/errors.h"
#include "text/colorkinds.h"
#include "text/editstate.h"
#include "text/textnavigation.h"
#include "text/ui/editclipboard.h"
#include "text/ui/zoomedpages.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sg {
namespace {

constexpr int kCaretWidth = 2;
constexpr int kCaretMargin = 16; // pixels kept beside the caret when scrolling sideways
constexpr int kLineStep = 8;
constexpr int kWheelStep = 32;
constexpr int kWheelUnit = 120;

// Scans from position 1 up to the first time or counter field. It runs after each action, and a
// text without such fields is read to its end.
bool HasLiveClockFields(const TSGItemBuffer &text)
{
    const qsizetype length = text.Length();
    for (qsizetype p = 1; p <= length; ++p) {
        const TItemCode family = FamilyOf(text.At(p));
        if (!IsCharacterCode(text.At(p)) && (family == icTime || family == icCounter))
            return true;
    }
    return false;
}

bool SameFont(const TSGFont &a, const TSGFont &b)
{
    return a.Equals(b);
}

} // namespace

TSGEditView::TSGEditView(TGlyphProvider &glyphs, QWidget *parent)
    : QAbstractScrollArea(parent), m_edit(glyphs)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt does not clear the viewport before painting, so paintEvent() has to cover all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    // The callback only raises a flag. ReportState() turns it into one ContentChanged() per
    // action, however many changes the action made.
    m_edit.Layout.OnContentChange = [this] { m_contentChanged = true; };
    m_fieldTimer.setInterval(1000);
    connect(&m_fieldTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    // The starting look and page settings are remembered before the first AfterChange(), so that
    // it does not report them as changes.
    m_look = {m_edit.SelectedFont, m_edit.SelectedColor, m_edit.CustomForeColor,
              m_edit.CustomBackColor};
    m_pageSettings = m_edit.Layout.PageSettings();
    AfterChange();
}

TSGEditView::~TSGEditView() = default;

void TSGEditView::SetZoom(int percent)
{
    // The scroll and point conversions divide by m_zoom, so they depend on this clamp to a valid
    // range.
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    AfterChange();
}

// Brings the layout in line with m_edit: the selection is copied over first, so that the new
// layout and the follow-up work with the current anchor and caret.
void TSGEditView::Refresh()
{
    m_edit.Layout.Selection = {m_edit.Anchor(), m_edit.Caret()};
    m_edit.Layout.Relayout();
    AfterChange();
}

// Runs one user action. The preferred offsets are dropped first unless the step is itself a
// vertical move, so that typing or a sideways move starts a new column for later Up and Down keys.
template <typename Step> void TSGEditView::Act(Step &&step, bool keepPreferred)
{
    if (!keepPreferred)
        ForgetPreferred();
    try {
        step();
    } catch (const Exception &error) {
        // The step may have done part of its work before it threw. The view is brought up to date
        // before the message box, whose event loop can repaint it.
        AfterChange();
        QMessageBox::critical(this, QApplication::applicationDisplayName(), error.message());
        return;
    }
    AfterChange();
}

// The order matters: a new grid can move pages, so the caret's spot is read after it, and the
// scroll ranges must be current before scrolling, because a scroll bar limits its value to its
// range.
void TSGEditView::AfterChange()
{
    UpdateGrid();
    const TSGCaretSpot spot = Navigator().Spot(m_edit.Caret());
    EnsureCaretVisible(spot);
    ReportState(spot);
    UpdateFieldTimer();
    viewport()->update();
}

// The page grid is decided by the client size at zoom 100.
void TSGEditView::UpdateGrid()
{
    const QSize client = viewport()->size();
    // The client size is divided by the zoom: 800 pixels at zoom 200 count as 400 for the layout.
    m_edit.Layout.SetViewClientSize(
        QSize(client.width() * 100 / m_zoom, client.height() * 100 / m_zoom));
    UpdateScrollBars();
}

void TSGEditView::UpdateScrollBars()
{
    const QSize grid = m_edit.Layout.ViewGrid().Size();
    const QSize client = viewport()->size();
    const int step = std::max(1, kLineStep * m_zoom / 100);
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    // The range is what the zoomed grid exceeds the viewport by, or 0 when it fits. A grid 1000
    // high at zoom 150 is 1500 pixels, so a viewport of 600 scrolls from 0 to 900. The product is
    // taken in 64 bits because it can exceed int.
    h->setRange(0, std::max(0, int(int64_t(grid.width()) * m_zoom / 100) - client.width()));
    v->setRange(0, std::max(0, int(int64_t(grid.height()) * m_zoom / 100) - client.height()));
    h->setSingleStep(step);
    v->setSingleStep(step);
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
}

QPoint TSGEditView::Scroll() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Rounds down rather than toward zero, because a drag can lead to negative points: -1 at zoom 200
// becomes -1, where integer division would give 0.
QPoint TSGEditView::ToView(QPoint viewportPoint) const
{
    const QPoint p = viewportPoint + Scroll();
    return QPoint(int(std::floor(p.x() * 100.0 / m_zoom)), int(std::floor(p.y() * 100.0 / m_zoom)));
}

// Zooms first and then takes off the scroll offset, which is already in zoomed pixels. Rounding
// makes it an inexact inverse of ToView(): at zoom 50, 3 becomes 1 and comes back as 2.
QPoint TSGEditView::FromView(QPoint viewPoint) const
{
    return QPoint(int(int64_t(viewPoint.x()) * m_zoom / 100),
                  int(int64_t(viewPoint.y()) * m_zoom / 100)) -
           Scroll();
}

TSGTextNavigator TSGEditView::Navigator() const
{
    return TSGTextNavigator(m_edit.Layout, m_edit.Text);
}

QRect TSGEditView::CaretRect() const
{
    const TSGCaretSpot spot = Navigator().Spot(m_edit.Caret());
    const QPoint topLeft = FromView(QPoint(spot.X, spot.Top));
    const QPoint bottom = FromView(QPoint(spot.X, spot.Top + spot.Height));
    // Both ends are converted and then subtracted, so the caret is rounded like other points in
    // the view. The minimum of 1 keeps it visible when zoomed out: at zoom 40 a width of 2 would
    // become 0.
    return QRect(topLeft.x(), topLeft.y(), std::max(1, kCaretWidth * m_zoom / 100),
                 std::max(1, bottom.y() - topLeft.y()));
}

// Half a line stays visible above or below the caret, and kCaretMargin beside it.
void TSGEditView::EnsureCaretVisible(const TSGCaretSpot &spot)
{
    const QPoint origin = ToView(QPoint(0, 0));
    const int viewWidth = viewport()->width() * 100 / m_zoom;
    const int viewHeight = viewport()->height() * 100 / m_zoom;
    const int x = spot.X - origin.x();
    const int y = spot.Top - origin.y();
    const int h = spot.LineHeight;
    int dx = 0;
    int dy = 0;
    // Measured at zoom 100. With a line height of 20, a caret at y -10 scrolls by -20 and ends at
    // 10. In a view 300 high, a caret at 290 scrolls by 20 and leaves 10 pixels free below its
    // line.
    if (y < 0)
        dy = -(h / 2 - y);
    else if (y + h > viewHeight)
        dy = (y + 3 * h / 2) - viewHeight;
    if (x < kCaretMargin)
        dx = -(kCaretMargin - x);
    else if (x + kCaretMargin > viewWidth)
        dx = x + kCaretMargin - viewWidth;
    // The distances are turned into zoomed pixels for the scroll bars. A distance of 0 leaves the
    // bar alone.
    if (dx != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx * m_zoom / 100);
    if (dy != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + dy * m_zoom / 100);
}

// Compares the present state with the last reported one and emits only the differences. Each new
// value is stored before its signal, so a slot that leads back here does not cause the same report
// again.
void TSGEditView::ReportState(const TSGCaretSpot &spot)
{
    const TStatus status{
        spot.Page + 1, int(m_edit.Layout.TextInfo().Pages.size()), spot.Line + 1,
        int(CountHardItems(m_edit.Text, Navigator().LineStart(m_edit.Caret()), m_edit.Caret())) + 1,
        m_edit.Overwrite};
    if (std::exchange(m_contentChanged, false))
        Q_EMIT ContentChanged();
    if (!(m_edit.Layout.PageSettings() == m_pageSettings)) {
        m_pageSettings = m_edit.Layout.PageSettings();
        Q_EMIT PageSettingsChanged();
    }
    if (!SameFont(m_look.Font, m_edit.SelectedFont)) {
        m_look.Font = m_edit.SelectedFont;
        Q_EMIT FontChanged();
    }
    // The custom colours count only while the custom kind is selected. Changes to them under
    // another kind stay silent, and switching to custom is reported through the kind itself.
    const bool custom = m_edit.SelectedColor == kCustomColorKind;
    if (m_look.Color != m_edit.SelectedColor ||
        (custom &&
         (m_look.Fore != m_edit.CustomForeColor || m_look.Back != m_edit.CustomBackColor))) {
        m_look.Color = m_edit.SelectedColor;
        m_look.Fore = m_edit.CustomForeColor;
        m_look.Back = m_edit.CustomBackColor;
        Q_EMIT ColorChanged();
    }
    if (m_status != status) {
        m_status = status;
        Q_EMIT StatusChanged(status.Page, status.PageCount, status.Line, status.Column,
                             status.Overwrite);
    }
}

// Time and counter fields show the running clock.
void TSGEditView::UpdateFieldTimer()
{
    if (HasLiveClockFields(m_edit.Text)) {
        // Starting a running timer would begin its second anew, so steady typing could hold back
        // the tick and freeze the clock.
        if (!m_fieldTimer.isActive())
            m_fieldTimer.start();
    } else {
        m_fieldTimer.stop();
    }
}

void TSGEditView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    PaintZoomedPages(painter, m_edit.Layout, viewport()->rect(), Scroll(), m_zoom);
    // The caret is painted last to lie over the page, and only with focus, which is why both focus
    // events ask for a repaint.
    if (hasFocus())
        painter.fillRect(CaretRect(), Qt::black);
}

void TSGEditView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The client size decides the page grid, so a resize needs the full follow-up, which also
    // scrolls the caret back into view.
    AfterChange();
}

void TSGEditView::scrollContentsBy(int, int)
{
    // Painting reads the scroll position anew, so a repaint is all that scrolling needs.
    viewport()->update();
}

void TSGEditView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TSGEditView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Tab is typed or indents; it never moves the focus.
bool TSGEditView::focusNextPrevChild(bool)
{
    return false;
}

void TSGEditView::ForgetPreferred()
{
    m_preferredX.reset();
    m_preferredY.reset();
}

void TSGEditView::MoveCaretTo(qsizetype position, bool extend)
{
    m_edit.SetCaret(position, extend);
}

void TSGEditView::VerticalMove(bool down, bool extend)
{
    const TSGTextNavigator navigator = Navigator();
    const TSGCaretSpot spot = navigator.Spot(m_edit.Caret());
    // The column is taken once per run of vertical moves, relative to the page's content edge.
    // Passing a short line therefore does not lose it, and it still fits when the next line is on
    // a page elsewhere in the grid.
    if (!m_preferredX)
        m_preferredX = spot.X - navigator.ContentLeft(spot.Page);
    const qsizetype target = down ? navigator.LineBelow(m_edit.Caret(), *m_preferredX)
                                  : navigator.LineAbove(m_edit.Caret(), *m_preferredX);
    MoveCaretTo(target, extend);
}

// Steps by a view height across the page grid, keeping the caret's offsets in its page.
void TSGEditView::CtrlPageMove(bool down, bool extend)
{
    const TSGTextNavigator navigator = Navigator();
    const TSGCaretSpot spot = navigator.Spot(m_edit.Caret());
    const int page = spot.Page;
    if (!m_preferredX)
        m_preferredX = spot.X - navigator.ContentLeft(page);
    if (!m_preferredY)
        m_preferredY = spot.Top - navigator.ContentTop(page);
    const int lastPage = std::max(0, int(m_edit.Layout.TextInfo().Pages.size()) - 1);
    const TSGViewGrid grid = m_edit.Layout.ViewGrid();
    const TSGPageSettings &settings = m_edit.Layout.PageSettings();
    const int viewHeight = viewport()->height() * 100 / m_zoom;
    // A step is the view height less one and a half lines, so that some of the text seen before
    // stays in view.
    const int h = viewHeight - 1 - spot.LineHeight * 3 / 2;
    // Counts the page rows that fit into the step, at least one. The gap is added to h because n
    // rows have only n - 1 gaps between them.
    const int rows =
        std::max(1, (h + TSGViewGrid::kPageGap) / (settings.PageHeight + TSGViewGrid::kPageGap));
    // Whole rows keep the move in the same grid column: with 2 rows and 3 columns, page 1 leads to
    // page 7.
    const int step = rows * grid.Columns;
    int target = page;
    int y = 0;
    if (down) {
        const int bottom = navigator.TextBlockBottom(page);
        // The move stays on this page while the step ends above the bottom of its text, and also
        // on the last page, where it stops at the final line. The old vertical offset no longer
        // holds then and is dropped.
        if (spot.Top + h < bottom || page == lastPage) {
            y = std::min(spot.Top + h, bottom - 1);
            m_preferredY.reset();
        } else {
            target = std::min(lastPage, page + step);
            // When only one row fits, the caret goes to the top of the target's text so that
            // nothing is skipped. With several rows it keeps its height within the page.
            if (rows == 1) {
                y = navigator.TextBlockTop(target);
                m_preferredY.reset();
            } else {
                y = navigator.ContentTop(target) + *m_preferredY;
            }
        }
    } else {
        const int firstTop = navigator.TextBlockTop(page);
        // Going up leaves the page only when less than a step of text lies above the caret and an
        // earlier page exists.
        if (spot.Top - firstTop < h && page > 0) {
            target = std::max(0, page - step);
            if (rows == 1) {
                const QRect rect = m_edit.Layout.PageRect(kPaintEditor, target);
                // The last pixel row above the bottom margin, so that reading upward goes on from
                // the end of the earlier page.
                y = rect.top() + rect.height() - settings.MarginBottom - 1;
            } else {
                y = navigator.ContentTop(target) + m_preferredY.value_or(0);
            }
        } else {
            y = std::max(firstTop, spot.Top - h);
        }
    }
    // The preferred column is applied to the target's own content edge, since that page can lie
    // elsewhere in the grid.
    const int x = navigator.ContentLeft(target) + *m_preferredX;
    MoveCaretTo(navigator.PositionOnPage(target, QPoint(x, y)), extend);
}

bool TSGEditView::HandleMoveKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // The steps below capture these by reference; that holds because Act() runs a step before it
    // returns. Both describe the state before the move.
    const TSGTextNavigator navigator = Navigator();
    const qsizetype caret = m_edit.Caret();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool right = event->key() == Qt::Key_Right;
        Act([&] {
            if (ctrl)
                MoveCaretTo(right ? navigator.WordRight(caret) : navigator.WordLeft(caret), shift);
            else
                m_edit.MoveCaret(right ? 1 : -1, shift);
        });
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = event->key() == Qt::Key_Down;
        if (ctrl)
            Act([&] {
                MoveCaretTo(down ? navigator.NextParagraph(caret)
                                 : navigator.PreviousParagraph(caret),
                            shift);
            });
        else
            Act([&] { VerticalMove(down, shift); }, true);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool end = event->key() == Qt::Key_End;
        Act([&] {
            // The end is one past the last item, so an empty text has 1 as both its start and its
            // end.
            if (ctrl)
                MoveCaretTo(end ? m_edit.Text.Length() + 1 : 1, shift);
            else
                MoveCaretTo(end ? navigator.LineEnd(caret) : navigator.LineStart(caret), shift);
        });
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool down = event->key() == Qt::Key_PageDown;
        if (ctrl) {
            Act([&] { CtrlPageMove(down, shift); }, true);
            return true;
        }
        Act([&] {
            const int page = navigator.Spot(caret).Page;
            const int pages = int(m_edit.Layout.TextInfo().Pages.size());
            if (down) {
                MoveCaretTo(page + 1 < pages ? navigator.PageStart(page + 1)
                                             : navigator.PageEnd(page),
                            shift);
            } else {
                const qsizetype start = navigator.PageStart(page);
                // The first press goes to the start of the current page and the next one to the
                // page before. On the first page it stays at the start.
                MoveCaretTo(caret > start || page == 0 ? start : navigator.PageStart(page - 1),
                            shift);
            }
        });
        return true;
    }
    default:
        return false;
    }
}

bool TSGEditView::HandleCommandKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool plainOrShift = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Ctrl together with Alt is not taken as a command; it falls through to the test below and is
    // refused there.
    if (ctrl && !(mods & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_A:
            SelectAll();
            return true;
        case Qt::Key_C:
            Copy();
            return true;
        case Qt::Key_X:
            Cut();
            return true;
        case Qt::Key_V:
            Paste();
            return true;
        case Qt::Key_Z:
            Undo();
            return true;
        case Qt::Key_Y:
            Redo();
            return true;
        case Qt::Key_B:
            Act([&] { m_edit.ApplyStyleToggle(TSGFont::fsBold); });
            return true;
        case Qt::Key_I:
            Act([&] { m_edit.ApplyStyleToggle(TSGFont::fsItalic); });
            return true;
        case Qt::Key_U:
            Act([&] { m_edit.ApplyStyleToggle(TSGFont::fsUnderline); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Act([&] { m_edit.TypeItem(icPageBreak); });
            return true;
        default:
            return false;
        }
    }
    if (!plainOrShift)
        return false;
    // Tab and Space indent only with the caret at a line start and nothing selected. If Indent()
    // declines, the key is typed as usual.
    const bool atLineStart = !m_edit.HasSelection() && m_edit.AtLineStart();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Act([&] { m_edit.TypeItem(icParagraph); });
        return true;
    case Qt::Key_Tab:
        Act([&] {
            if (!atLineStart || !m_edit.Indent(true))
                m_edit.TypeItem(icTab);
        });
        return true;
    case Qt::Key_Space:
        Act([&] {
            if (!atLineStart || !m_edit.Indent(false))
                m_edit.TypeText(u" ");
        });
        return true;
    case Qt::Key_Backspace:
        Act([&] { m_edit.Backspace(); });
        return true;
    case Qt::Key_Delete:
        ClearSelection();
        return true;
    case Qt::Key_Insert:
        Act([&] { m_edit.Overwrite = !m_edit.Overwrite; });
        return true;
    default:
        return false;
    }
}

void TSGEditView::keyPressEvent(QKeyEvent *event)
{
    // Alt with keypad digits builds a character code, typed when Alt is released.
    if ((event->modifiers() & Qt::AltModifier) && (event->modifiers() & Qt::KeypadModifier) &&
        event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
        m_altCode.AddDigit(event->key() - Qt::Key_0);
        return;
    }
    // Moves and commands come before plain text, because keys such as Return and Tab also carry
    // text of their own.
    if (HandleMoveKey(event) || HandleCommandKey(event))
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QString text;
        for (const QChar c : event->text()) {
            // Drops control characters, such as the 27 that Escape delivers. If nothing remains,
            // the key goes on to the base class.
            if (c.unicode() >= 32 && c.unicode() != 127)
                text += c;
        }
        if (!text.isEmpty()) {
            Act([&] { m_edit.TypeText(text); });
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TSGEditView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt && m_altCode.Pending()) {
        // An entry that yields no character types nothing, but the release of Alt is still used
        // up.
        if (const std::optional<char16_t> character = m_altCode.Release())
            Act([&] { m_edit.TypeItem(TItemCode(*character)); });
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TSGEditView::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text enters the document; text still being composed is ignored.
    const QString text = event->commitString();
    if (!text.isEmpty())
        Act([&] { m_edit.TypeText(text); });
    event->accept();
}

QVariant TSGEditView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // The caret is known in viewport coordinates, while the input method asks in those of the
        // whole widget.
        return QRectF(CaretRect().translated(viewport()->pos()));
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TSGEditView::ClickAt(QPoint viewportPoint, Qt::KeyboardModifiers modifiers)
{
    const TSGTextNavigator navigator = Navigator();
    const qsizetype position = navigator.PositionAt(ToView(viewportPoint));
    if (modifiers & Qt::ControlModifier) {
        // The clicked line; the paragraph when that is the caret's own, not wholly selected.
        const std::pair<qsizetype, qsizetype> line = navigator.LineRange(position);
        const std::pair<qsizetype, qsizetype> caretLine = navigator.LineRange(m_edit.Caret());
        // A larger selection counts too: for a line from 10 to 20, a selection from 5 to 20 covers
        // it and one from 12 to 20 does not.
        const bool wholly = m_edit.HasSelection() && m_edit.SelectionStart() <= line.first &&
                            m_edit.SelectionEnd() >= line.second;
        if (line == caretLine && !wholly) {
            const qsizetype start = navigator.ParagraphStart(position);
            m_edit.SetSelection(start, navigator.NextParagraph(position));
        } else {
            m_edit.SetSelection(line.first, line.second);
        }
        return;
    }
    MoveCaretTo(position, modifiers & Qt::ShiftModifier);
}

// Outside the viewport, each mouse move scrolls by one step. Scrolling comes first, so that the
// point is then converted with the new offset and the selection reaches the text now under it.
void TSGEditView::DragTo(QPoint viewportPoint)
{
    const QRect client = viewport()->rect();
    const int step = std::max(1, kLineStep * m_zoom / 100);
    if (viewportPoint.x() < client.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    else if (viewportPoint.x() > client.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + step);
    if (viewportPoint.y() < client.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - step);
    else if (viewportPoint.y() > client.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
    MoveCaretTo(Navigator().PositionAt(ToView(viewportPoint)), true);
}

void TSGEditView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Ctrl+click selects a line or paragraph, which a drag would at once replace, so dragging
    // stays off for it.
    m_dragging = !(event->modifiers() & Qt::ControlModifier);
    Act([&] { ClickAt(event->position().toPoint(), event->modifiers()); });
}

void TSGEditView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    Act([&] { DragTo(event->position().toPoint()); });
}

void TSGEditView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void TSGEditView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Small movements before the button is released must not extend the selected word.
    m_dragging = false;
    Act([&] {
        const TSGTextNavigator navigator = Navigator();
        const std::pair<qsizetype, qsizetype> word =
            navigator.WordAt(navigator.PositionAt(ToView(event->position().toPoint())));
        // With no word under the pointer the selection is left alone.
        if (word.first != word.second)
            m_edit.SetSelection(word.first, word.second);
    });
}

// The wheel scrolls the view, never the caret.
void TSGEditView::wheelEvent(QWheelEvent *event)
{
    // A sideways turn also scrolls up and down when there is no vertical part.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    const bool page = event->modifiers() & Qt::ShiftModifier;
    const int64_t unit = page ? viewport()->height() : int64_t(kWheelStep) * m_zoom / 100;
    // A delta of 120 at zoom 150 moves 48 pixels, or a full view height with Shift. Positive
    // deltas scroll toward the top, hence the subtraction.
    const int amount = int(int64_t(delta) * unit / kWheelUnit);
    verticalScrollBar()->setValue(verticalScrollBar()->value() - amount);
    event->accept();
}

void TSGEditView::Undo()
{
    Act([&] { m_edit.Undo(); });
}

void TSGEditView::Redo()
{
    Act([&] { m_edit.Redo(); });
}

void TSGEditView::Copy()
{
    // The clipboard takes ownership of the data, so the smart pointer has to let go of it.
    if (m_edit.HasSelection())
        QApplication::clipboard()->setMimeData(SelectionMimeData(m_edit).release());
}

void TSGEditView::Cut()
{
    // Without this test an empty selection would still reach DeleteForward() and could remove the
    // item after the caret.
    if (!m_edit.HasSelection())
        return;
    Copy();
    ClearSelection();
}

void TSGEditView::Paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Pasting runs inside Act(), so an Exception from unusable data ends in a message.
    if (mime)
        Act([&] { PasteMimeData(m_edit, *mime); });
}

// Also serves the Delete key, so it is called with no selection as well and leaves that case to
// DeleteForward().
void TSGEditView::ClearSelection()
{
    Act([&] { m_edit.DeleteForward(); });
}

void TSGEditView::SelectAll()
{
    Act([&] { m_edit.SelectAll(); });
}

} // namespace sg
