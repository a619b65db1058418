/*
 * Answers where a text position shows on the laid-out pages, and which position a point or a caret
 * move leads to. Line-based queries find a line with LineOf, have the layout place its items in
 * the editor view and pick an item boundary from them; paragraph and word moves read the item
 * codes alone. Nothing is cached here, so lines are placed again on each query. The layout must
 * have been rebuilt after the last text change, or its line starts and the codes disagree. Layout
 * and text are held by reference and must outlive the navigator.
 */
#include "text/textnavigation.h"

#include "text/editstate.h"
#include "text/textsource.h"

#include <algorithm>

namespace sg {

TSGTextNavigator::TSGTextNavigator(const TSGTextLayout &layout, const TSGTextSource &text)
    : m_layout(layout), m_text(text)
{
}

// Finds the last line that starts at or before the position. With lines starting at 1, 8 and 15,
// position 14 gives the second. If an itemless line ending a page shares its start with the next
// page's first line, the later page wins, because the search goes on until a page starts beyond
// the position.
TSGTextNavigator::TLineRef TSGTextNavigator::LineOf(qsizetype position) const
{
    TLineRef found;
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<TSGLineInfo> &lines = pages[p].Lines;
        // A position before the first line start still gets a line; the result is invalid only
        // when no page has lines.
        if (!found.Valid() && !lines.empty())
            found = {int(p), 0};
        if (!lines.empty() && lines.front().Start.Position > position)
            return found;
        // Binary search: line starts grow along a page.
        const auto after = std::upper_bound(
            lines.begin(), lines.end(), position,
            [](qsizetype pos, const TSGLineInfo &line) { return pos < line.Start.Position; });
        // begin() here means a page without lines, as a page that starts too late has returned
        // above; the earlier find then stands.
        if (after != lines.begin())
            found = {int(p), int(after - lines.begin()) - 1};
    }
    return found;
}

// A page that the next line did not fit on may end with an empty line of no items; the
// caret never stands on one.
bool TSGTextNavigator::IsCaretLine(const TSGLineInfo &line)
{
    return line.ItemCount > 0;
}

// Walks by step, which must be 1 or -1, over page borders to the nearest line with items. Running
// off either end of the pages, or starting from an invalid line, gives an invalid reference.
TSGTextNavigator::TLineRef TSGTextNavigator::Neighbour(TLineRef line, int step) const
{
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    if (!line.Valid())
        return {};
    int page = line.Page;
    int index = line.Line;
    for (;;) {
        index += step;
        // A loop rather than a single test, because the page stepped to may have no lines: its
        // index is then -1 or 0, both out of range, and the walk moves on.
        while (index < 0 || index >= int(pages[size_t(page)].Lines.size())) {
            page += step;
            if (page < 0 || page >= int(pages.size()))
                return {};
            index = step < 0 ? int(pages[size_t(page)].Lines.size()) - 1 : 0;
        }
        if (IsCaretLine(pages[size_t(page)].Lines[size_t(index)]))
            return {page, index};
    }
}

int TSGTextNavigator::LastCaretLine(int page) const
{
    // The page is not checked here, so callers must pass the index of a laid-out page.
    const std::vector<TSGLineInfo> &lines = m_layout.TextInfo().Pages[size_t(page)].Lines;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        if (IsCaretLine(lines[size_t(i)]))
            return i;
    }
    return -1;
}

// The reference must be valid. The result points into the layout's own pages, so don't keep it
// across a Relayout.
const TSGLineInfo &TSGTextNavigator::Info(TLineRef line) const
{
    return m_layout.TextInfo().Pages[size_t(line.Page)].Lines[size_t(line.Line)];
}

std::vector<TSGPlacedItem> TSGTextNavigator::Items(TLineRef line) const
{
    return m_layout.PlaceLine(Info(line), m_layout.TextArea(kPaintEditor, line.Page));
}

// PlaceLines works on a whole page, so asking for one line costs placing all of that page's lines.
TSGPlacedLine TSGTextNavigator::Place(TLineRef line) const
{
    const TSGPageInfo &page = m_layout.TextInfo().Pages[size_t(line.Page)];
    return m_layout.PlaceLines(page, m_layout.TextArea(kPaintEditor, line.Page))[size_t(line.Line)];
}

TSGCaretSpot TSGTextNavigator::Spot(qsizetype position) const
{
    TSGCaretSpot spot;
    const TLineRef line = LineOf(position);
    if (!line.Valid()) {
        // With no lines at all the caret goes to the text area's corner on page 0, and its height
        // stays 0.
        const TSGTextArea area = m_layout.TextArea(kPaintEditor, 0);
        spot.X = area.Left;
        spot.Top = spot.LineTop = area.Top;
        return spot;
    }
    const TSGLineInfo &info = Info(line);
    const TSGPlacedLine place = Place(line);
    spot.Page = line.Page;
    spot.Line = line.Line;
    spot.LineTop = place.Top;
    spot.LineHeight = info.Height;
    spot.Height = info.Height;
    const std::vector<TSGPlacedItem> items = Items(line);
    // The position may belong to a code that was not placed as an item, so the first item at or
    // after it is taken, not an exact match.
    const auto at = std::find_if(items.begin(), items.end(), [&](const TSGPlacedItem &item) {
        return item.Position >= position;
    });
    if (at != items.end()) {
        spot.X = at->X;
        // The caret takes the item's height but no more than the line's. In a line with top 10 and
        // height 16, an item 12 high gives a caret of 12 with its top at 10 + 16 - 12 = 14.
        if (IsPrintable(at->Code) && at->Metrics.height > 0)
            spot.Height = std::min(at->Metrics.height, info.Height);
    } else if (!items.empty()) {
        // The position lies behind the line's last item, so the caret stands after that item's
        // cell and the spacing that follows it.
        spot.X = items.back().X + items.back().Advance + items.back().Gap;
    } else {
        spot.X = m_layout.TextArea(kPaintEditor, line.Page).Left;
    }
    spot.Top = place.Top + info.Height - spot.Height;
    return spot;
}

qsizetype TSGTextNavigator::PositionOnLine(TLineRef line, int x) const
{
    const std::vector<TSGPlacedItem> items = Items(line);
    if (items.empty())
        return NextHardItem(m_text, Info(line).Start.Position);
    // The first item whose middle is not left of x wins. For an item at 20 with advance 9, x up to
    // 24 gives its position and 25 moves on. The code that ended the line accepts any x, so a
    // click far right lands before it.
    for (const TSGPlacedItem &item : items) {
        if (!IsPrintable(item.Code) || x <= item.X + item.Advance / 2)
            return item.Position;
    }
    return LineEndOf(line);
}

// A wrapped line ends before the space it broke at, so the caret stays on it; a line cut
// inside a word ends after its last item.
qsizetype TSGTextNavigator::LineEndOf(TLineRef line) const
{
    const std::vector<TSGPlacedItem> items = Items(line);
    if (items.empty())
        return NextHardItem(m_text, Info(line).Start.Position);
    const TSGPlacedItem &last = items.back();
    if (!IsPrintable(last.Code) || IsBreakOpportunity(last.Code))
        return last.Position;
    return AfterHardItems(m_text, last.Position, 1);
}

// Each page owns a grid cell of its size plus one gap, with the cell borders offset by half a gap
// from the grid's origin. Points outside the grid go to the nearest row and column, which needs
// Columns and Rows to be at least 1.
int TSGTextNavigator::PageAt(QPoint point) const
{
    const TSGViewGrid grid = m_layout.ViewGrid();
    const int gap = TSGViewGrid::kPageGap;
    const int column = std::clamp((point.x() - grid.Origin.x() - gap / 2) /
                                      std::max(1, grid.PageSize.width() + gap),
                                  0, grid.Columns - 1);
    const int row = std::clamp((point.y() - grid.Origin.y() - gap / 2) /
                                   std::max(1, grid.PageSize.height() + gap),
                               0, grid.Rows - 1);
    const int pages = int(m_layout.TextInfo().Pages.size());
    // The last row may be partly filled: with 5 pages in 3 columns, row 1 and column 2 give 5,
    // which becomes page 4. Without pages the result is 0.
    return std::clamp(row * grid.Columns + column, 0, std::max(0, pages - 1));
}

qsizetype TSGTextNavigator::PositionOnPage(int page, QPoint point) const
{
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    if (page < 0 || page >= int(pages.size()) || pages[size_t(page)].Lines.empty())
        return std::min(m_text.Length() + 1, NextHardItem(m_text, 1));
    const TSGPageInfo &info = pages[size_t(page)];
    const std::vector<TSGPlacedLine> places =
        m_layout.PlaceLines(info, m_layout.TextArea(kPaintEditor, page));
    // The last line with items is the default, for points below all the lines.
    int index = LastCaretLine(page);
    if (index < 0)
        return PageStart(page);
    for (size_t i = 0; i < places.size(); ++i) {
        if (!IsCaretLine(info.Lines[i]))
            continue;
        // Only the lower edge is tested, so a point above the text takes the first line with
        // items. The spacing below a line belongs to it: top 10, height 16 and gap 2 take y up to
        // 27.
        if (point.y() < places[i].Top + info.Lines[i].Height + places[i].GapBelow) {
            index = int(i);
            break;
        }
    }
    return PositionOnLine({page, index}, point.x());
}

qsizetype TSGTextNavigator::PositionAt(QPoint point) const
{
    return PositionOnPage(PageAt(point), point);
}

qsizetype TSGTextNavigator::LineStart(qsizetype position) const
{
    const TLineRef line = LineOf(position);
    if (!line.Valid())
        return position;
    const std::vector<TSGPlacedItem> items = Items(line);
    return items.empty() ? NextHardItem(m_text, Info(line).Start.Position) : items.front().Position;
}

qsizetype TSGTextNavigator::LineEnd(qsizetype position) const
{
    const TLineRef line = LineOf(position);
    return line.Valid() ? LineEndOf(line) : position;
}

// offsetX counts from the target page's content left, so the caret keeps its place within the page
// even when the neighbouring page stands elsewhere in the view.
qsizetype TSGTextNavigator::LineAbove(qsizetype position, int offsetX) const
{
    const TLineRef line = Neighbour(LineOf(position), -1);
    return line.Valid() ? PositionOnLine(line, ContentLeft(line.Page) + offsetX) : position;
}

qsizetype TSGTextNavigator::LineBelow(qsizetype position, int offsetX) const
{
    const TLineRef line = Neighbour(LineOf(position), 1);
    return line.Valid() ? PositionOnLine(line, ContentLeft(line.Page) + offsetX) : position;
}

int TSGTextNavigator::ContentLeft(int page) const
{
    return m_layout.TextArea(kPaintEditor, page).Left;
}

int TSGTextNavigator::ContentTop(int page) const
{
    return m_layout.TextArea(kPaintEditor, page).Top;
}

std::pair<qsizetype, qsizetype> TSGTextNavigator::LineRange(qsizetype position) const
{
    const TLineRef line = LineOf(position);
    if (!line.Valid())
        return {position, position};
    const std::vector<TSGPlacedItem> items = Items(line);
    if (items.empty())
        return {position, position};
    // Unlike LineEndOf, the range takes in the code that ended the line. The limit keeps the end
    // at most one past the text's last code.
    return {items.front().Position,
            std::min(AfterHardItems(m_text, items.back().Position, 1), m_text.Length() + 1)};
}

// Goes back until the code before p is a line ending. In "ab", a paragraph break, "cd", position 5
// gives 4.
qsizetype TSGTextNavigator::ParagraphStart(qsizetype position) const
{
    qsizetype p = std::clamp<qsizetype>(position, 1, m_text.Length() + 1);
    while (p > 1 && !IsLineEnding(m_text.At(p - 1)))
        --p;
    return NextHardItem(m_text, p);
}

// Inside a paragraph this goes to its own start, and only from there to the paragraph before. In
// "ab", a paragraph break, "cd", 5 gives 4 and 4 gives 1; the first paragraph's start stays put.
qsizetype TSGTextNavigator::PreviousParagraph(qsizetype position) const
{
    const qsizetype start = ParagraphStart(position);
    if (start < position)
        return start;
    qsizetype p = start - 1;
    while (p >= 1 && !IsLineEnding(m_text.At(p)))
        --p;
    return p < 1 ? start : ParagraphStart(p);
}

qsizetype TSGTextNavigator::NextParagraph(qsizetype position) const
{
    const qsizetype length = m_text.Length();
    qsizetype p = std::max<qsizetype>(position, 1);
    // A position on a line ending stops at once, so the caret moves just past that ending.
    while (p <= length && !IsLineEnding(m_text.At(p)))
        ++p;
    return p > length ? length + 1 : NextHardItem(m_text, p + 1);
}

qsizetype TSGTextNavigator::PageStart(int page) const
{
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    page = std::clamp(page, 0, std::max(0, int(pages.size()) - 1));
    if (pages.empty() || pages[size_t(page)].Lines.empty())
        return NextHardItem(m_text, pages.empty() ? 1 : pages[size_t(page)].Start.Position);
    const std::vector<TSGPlacedItem> items = Items({page, 0});
    return items.empty() ? NextHardItem(m_text, pages[size_t(page)].Start.Position)
                         : items.front().Position;
}

qsizetype TSGTextNavigator::PageEnd(int page) const
{
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    page = std::clamp(page, 0, std::max(0, int(pages.size()) - 1));
    // LastCaretLine indexes the pages directly, so it must not be called when there are none.
    const int last = pages.empty() ? -1 : LastCaretLine(page);
    return last < 0 ? PageStart(page) : LineEndOf({page, last});
}

bool TSGTextNavigator::IsWordItem(qsizetype position) const
{
    const TItemCode code = m_text.At(position);
    return IsCharacterCode(code) && !IsPunctuation(code);
}

// Passes the rest of the word, then what separates it from the next one, but halts at a line
// ending; a further call steps over that ending alone. In "ab,cd", with the comma as punctuation,
// 1 gives 4 and 4 gives 6.
qsizetype TSGTextNavigator::WordRight(qsizetype position) const
{
    const qsizetype length = m_text.Length();
    qsizetype h = NextHardItem(m_text, position);
    if (h > length)
        return position;
    if (IsLineEnding(m_text.At(h)))
        return AfterHardItems(m_text, position, 1);
    while (h <= length && IsWordItem(h))
        h = NextHardItem(m_text, h + 1);
    while (h <= length && !IsWordItem(h) && !IsLineEnding(m_text.At(h)))
        h = NextHardItem(m_text, h + 1);
    return std::min(h, length + 1);
}

// Mirrors WordRight: separators first, then the word before them. A line ending directly before
// the position is crossed alone; one met later stops the move just after it.
qsizetype TSGTextNavigator::WordLeft(qsizetype position) const
{
    qsizetype current = position;
    qsizetype before = BeforeHardItems(m_text, current, 1);
    // BeforeHardItems returning its own argument means that nothing lies before. The loops below
    // need the same test, or they would never end at the start of the text.
    if (before == current)
        return current;
    if (IsLineEnding(m_text.At(before)))
        return before;
    while (!IsWordItem(before) && !IsLineEnding(m_text.At(before))) {
        current = before;
        before = BeforeHardItems(m_text, current, 1);
        if (before == current)
            return current;
    }
    while (IsWordItem(before)) {
        current = before;
        before = BeforeHardItems(m_text, current, 1);
        if (before == current)
            return current;
    }
    return current;
}

std::pair<qsizetype, qsizetype> TSGTextNavigator::WordAt(qsizetype position) const
{
    qsizetype start = NextHardItem(m_text, position);
    if (!IsWordItem(start)) {
        // A caret right behind a word still selects it: in "ab,cd", position 3 on the comma falls
        // back to the b and gives {1, 3}.
        const qsizetype before = BeforeHardItems(m_text, position, 1);
        if (before == position || !IsWordItem(before))
            return {position, position};
        start = before;
    }
    qsizetype end = start;
    // There is no length check, so IsWordItem must be false for the icEnd read past the text.
    while (IsWordItem(end))
        end = NextHardItem(m_text, end + 1);
    for (qsizetype before = BeforeHardItems(m_text, start, 1);
         before != start && IsWordItem(before); before = BeforeHardItems(m_text, start, 1))
        start = before;
    // The word ends after its last character, before any switch that follows it.
    const qsizetype last = BeforeHardItems(m_text, end, 1);
    return {start, last + 1};
}

int TSGTextNavigator::TextBlockTop(int page) const
{
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    if (page < 0 || page >= int(pages.size()) || pages[size_t(page)].Lines.empty())
        return m_layout.TextArea(kPaintEditor, std::max(page, 0)).Top;
    return m_layout.PlaceLines(pages[size_t(page)], m_layout.TextArea(kPaintEditor, page))
        .front()
        .Top;
}

int TSGTextNavigator::TextBlockBottom(int page) const
{
    const std::vector<TSGPageInfo> &pages = m_layout.TextInfo().Pages;
    const int last = page < 0 || page >= int(pages.size()) ? -1 : LastCaretLine(page);
    // Without a line that has items the block is empty, its bottom equal to its top.
    if (last < 0)
        return TextBlockTop(page);
    return Place({page, last}).Top + Info({page, last}).Height;
}

} // namespace sg
