#pragma once

#include "text/glyphmetrics.h"
#include "text/pagesettings.h"
#include "text/sgcolor.h"
#include "text/textinfo.h"
#include "text/viewgrid.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QPainter;

namespace sg {

class TGlyphFace;
class TGlyphProvider;
class TSGTextSource;
struct TSGDocumentObjects;

// Flags of PaintPage.
enum TPaintFlag : int {
    pfPrint = 0x01,     // a printed page: margins clip
    pfImage = 0x02,     // a picture of the page: margins clip, no editor marks
    pfSelection = 0x04, // only the selected items
    pfAtOrigin = 0x08,  // the page at (0, 0) instead of its place in the editor view
    pfNoFields = 0x20,  // live fields left blank (the sign draws them itself)
};
inline constexpr int kPaintEditor = 0;
inline constexpr int kPaintPageImage = pfAtOrigin | pfImage;
inline constexpr int kPaintSelectionImage = pfAtOrigin | pfSelection | pfImage;
inline constexpr int kPaintSignPage = pfNoFields | pfAtOrigin | pfImage;

// The two passes of PaintLine.
enum TPaintLineMode : int { plItems = 0, plBackground = 1 };

enum class TStripLayout { None, Horizontal, Vertical };

// Lines of unlimited width and pages of unlimited height stop growing here, so that no sum of
// advances or heights can overflow.
inline constexpr int kMaxLayoutExtent = 1 << 24;

// A text area: the page less its margins. Right and Bottom are exclusive.
struct TSGTextArea {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

// The selection: between Anchor and Caret; Anchor 0 means none.
struct TSGSelection {
    qsizetype Anchor = 0;
    qsizetype Caret = 1;
    bool Contains(qsizetype position) const;
};

// What LayoutLine works on: the line's start and limits in, the line and where the next one
// starts out.
struct TSGLineContext {
    TSGLayoutState State;   // in: the line's start; out: the next line's start
    int AvailableWidth = 0; // 0 or less: no limit
    int FreeHeight = 0;     // height left on the page; 0: no limit
    TSGLineInfo Line;       // in: only lfFirstLine of Flags; out: the line
};

// One item of a placed line (for painting, the caret and hit-testing).
struct TSGPlacedItem {
    qsizetype Position = 0;
    TItemCode Code = icEnd;
    int X = 0;       // left edge of the item's cell
    int Advance = 0; // its advance on the line (tabs and widened spaces included)
    int Gap = 0;     // spacing after it (CharSpace, or more when scattered)
    TSGGlyphMetrics Metrics;
    int Font = 0;
    int Color = 0;
};

// A line of a page as placed in its text area.
struct TSGPlacedLine {
    int Top = 0;
    int GapBelow = 0; // spacing to the next line
};

// The text layout engine: turns the item codes of a text into pages of the page settings'
// size, breaks them into lines, places every item and paints pages. The result is rebuilt
// from the start of the text by Relayout after every change; painting lays out nothing.
//
// The engine reads the text and the document's objects and owns neither; glyphs come from the
// provider. Measuring and painting set the live-field lists' painter, CharSpace and instant.
// The virtual operations are where an editor changes how lines and items are laid out and
// painted.
//
// Use: set the page settings (and strip layout), call Relayout after every change of the
// text, the objects, the settings, the sign colour type or the turned-sign setting; then paint
// with PageImage, SignPageImage, SelectionImage or PaintView. PlaceLines and PlaceLine give
// every line's top and every item's cell for the caret, hit-testing and the live-field boxes
// of a page file (the field font is FaceOf(item.Font)).
class TSGTextLayout {
public:
    TSGTextLayout(const TSGTextSource &text, TSGDocumentObjects &objects, TGlyphProvider &glyphs);
    virtual ~TSGTextLayout();
    TSGTextLayout(const TSGTextLayout &) = delete;
    TSGTextLayout &operator=(const TSGTextLayout &) = delete;

    // The document's glyph painter; its cycle carries over from glyph to glyph.
    TSGColor Color;
    // The colour in effect at the start of the text.
    int StartColor = 0;
    // The selection, shown in the editor view and painted alone by SelectionImage.
    TSGSelection Selection;
    // The instant live fields show (days since 30 December 1899, local time); the local clock
    // unless replaced.
    std::function<double()> Clock;
    // Called after every Relayout.
    std::function<void()> OnContentChange;

    const TSGPageSettings &PageSettings() const { return m_settings; }
    // Refused with "Bad file format" when a size is out of bounds (IsValidPageSettings).
    void SetPageSettings(const TSGPageSettings &settings);

    // Strip layout for scrolling tasks: horizontal turns word wrap off and aligns left and
    // middle, vertical aligns to the top; both clear margins and offsets. Every horizontal page
    // holds one line of unlimited width; a vertical page runs to a page break or the end of
    // the text. gapSize (0..kMaxPageSide, else "Bad file format") is the width or height of
    // the trailing gap page.
    void SetStripLayout(TStripLayout strip, int gapSize);
    TStripLayout StripLayout() const { return m_strip; }
    int GapSize() const { return m_gapSize; }

    // The editor view's client size at zoom 100 (it decides the page grid).
    void SetViewClientSize(QSize size) { m_viewClient = size; }
    TSGViewGrid ViewGrid() const;

    // Lays the text out again from its start, then calls OnContentChange.
    void Relayout();
    const TSGTextInfo &TextInfo() const { return m_info; }
    // Laid-out pages, plus the trailing gap in strip layout.
    int PageCount() const;
    // A page's size: the page settings', or in strip layout its own (and the gap's).
    QSize PageSize(int page) const;
    // The page holding a position (the last one for positions past the end).
    int PageOfPosition(qsizetype position) const;

    // Text width and height as the layout uses them (page less margins).
    int TextWidth() const;
    int TextHeight() const;
    // Where a page is painted with the flags, and its text area there.
    QRect PageRect(int flags, int page) const;
    TSGTextArea TextArea(int flags, int page) const;

    // Placing the lines of a laid-out page in a text area.
    std::vector<TSGPlacedLine> PlaceLines(const TSGPageInfo &page, const TSGTextArea &area) const;
    // Placing the items of a line: its printable items and the code that ended it.
    std::vector<TSGPlacedItem> PlaceLine(const TSGLineInfo &line, const TSGTextArea &area) const;

    // The glyphs of document font index (font 0 for an index out of range).
    const TGlyphFace &FaceOf(int font) const;

    // The page painted in an image of its size (flags kPaintPageImage); a page outside the
    // laid-out ones gives the background colour alone.
    QImage PageImage(int page);
    // The page for the sign: live fields left blank (kPaintSignPage).
    QImage SignPageImage(int page);
    // The page holding the caret with only the selected items (kPaintSelectionImage).
    QImage SelectionImage();
    // The whole editor view at zoom 100: pages in their grid, framed, on the view colour.
    void PaintView(QPainter &canvas);

    // Lays out one page from page.Start; fills its lines and where it ends.
    virtual void LayoutPage(TSGPageInfo &page);
    // Lays out one line.
    virtual void LayoutLine(TSGLineContext &context);
    // Paints one pass (TPaintLineMode) of line index of a page.
    virtual void PaintLine(int mode, QPainter &canvas, int flags, const TSGTextArea &area,
                           const TSGLineInfo &line, int index, const TSGPlacedLine &place);
    // Paints a page; false when the index is not a laid-out page (then only its background).
    virtual bool PaintPage(int flags, QPainter &canvas, int page);
    // Paints one item with the cell's left at x and its top at y, in the face in effect.
    virtual void PaintItem(QPainter &canvas, int x, const TSGGlyphMetrics &metrics, TItemCode code,
                           int lineTop, int lineHeight, int y);
    // Fills the parts of metrics that flags (TMeasureFlag) ask for; tab advances are left to
    // the layout.
    virtual void MeasureItem(int flags, const TGlyphFace &face, TSGGlyphMetrics &metrics,
                             TItemCode code) const;

private:
    void PrepareObjects();
    QImage PaintedImage(int page, int flags);
    void ApplyColor(int color, bool invert);
    TSGGlyphMetrics LetterHMetrics(const TGlyphFace &face) const;
    int TabAdvance(int64_t used, int64_t room) const;
    int IndentOf(const TSGLineInfo &line) const;
    bool HasOwnBackColor(int color) const;
    void AppendTrailingPage();

    const TSGTextSource &m_text;
    TSGDocumentObjects &m_objects;
    TGlyphProvider &m_glyphs;
    TSGPageSettings m_settings;
    TStripLayout m_strip = TStripLayout::None;
    int m_gapSize = 0;
    QSize m_viewClient;
    TSGTextInfo m_info;
    bool m_rotated = false;
    mutable std::vector<const TGlyphFace *> m_faces;
    const TGlyphFace *m_paintFace = nullptr;
};

} // namespace sg
