#pragma once

#include "text/textlayout.h"

#include <QPoint>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace sg {

class TSGTextSource;

// Where a position shows in the editor view at zoom 100: its page and line, the caret's
// left, top and height (as high as the item at the position, bottom on the line's bottom).
struct TSGCaretSpot {
    int Page = 0;
    int Line = 0; // index on the page
    int X = 0;
    int Top = 0;
    int Height = 0;
    int LineTop = 0;
    int LineHeight = 0;
};

// Caret geometry and caret targets on a laid-out text, in editor-view coordinates at zoom 100.
// Positions are those the editor's caret takes: before a hard item, or after the text's last.
class TSGTextNavigator {
public:
    TSGTextNavigator(const TSGTextLayout &layout, const TSGTextSource &text);

    TSGCaretSpot Spot(qsizetype position) const;
    // The nearest item boundary to a point on a page (an item is passed when the point lies
    // beyond its horizontal middle).
    qsizetype PositionOnPage(int page, QPoint point) const;
    // The nearest boundary on the page under a point, or on the nearest page.
    qsizetype PositionAt(QPoint point) const;
    int PageAt(QPoint point) const;

    qsizetype LineStart(qsizetype position) const;
    qsizetype LineEnd(qsizetype position) const;
    // From the first item of the position's line to after its last.
    std::pair<qsizetype, qsizetype> LineRange(qsizetype position) const;
    // The position on the line before (after) the position's line at offsetX from that
    // page's content left; the position itself when there is none.
    qsizetype LineAbove(qsizetype position, int offsetX) const;
    qsizetype LineBelow(qsizetype position, int offsetX) const;
    qsizetype ParagraphStart(qsizetype position) const;
    qsizetype PreviousParagraph(qsizetype position) const;
    qsizetype NextParagraph(qsizetype position) const;
    qsizetype PageStart(int page) const;
    // The end of the page's last line.
    qsizetype PageEnd(int page) const;
    qsizetype WordLeft(qsizetype position) const;
    qsizetype WordRight(qsizetype position) const;
    // The word (run of non-punctuation characters) at a position; empty when none.
    std::pair<qsizetype, qsizetype> WordAt(qsizetype position) const;

    // A page's content origin: its top-left less the margins.
    int ContentLeft(int page) const;
    int ContentTop(int page) const;
    // The page's text block: its first line's top and the bottom of its last line.
    int TextBlockTop(int page) const;
    int TextBlockBottom(int page) const;

private:
    struct TLineRef {
        int Page = -1;
        int Line = -1;
        bool Valid() const { return Page >= 0; }
    };

    static bool IsCaretLine(const TSGLineInfo &line);
    int LastCaretLine(int page) const; // -1 when none
    TLineRef LineOf(qsizetype position) const;
    TLineRef Neighbour(TLineRef line, int step) const;
    const TSGLineInfo &Info(TLineRef line) const;
    qsizetype PositionOnLine(TLineRef line, int x) const;
    std::vector<TSGPlacedItem> Items(TLineRef line) const;
    TSGPlacedLine Place(TLineRef line) const;
    qsizetype LineEndOf(TLineRef line) const;
    bool IsWordItem(qsizetype position) const;

    const TSGTextLayout &m_layout;
    const TSGTextSource &m_text;
};

} // namespace sg
