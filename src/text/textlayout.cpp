/*
 * Breaks a text of item codes into lines and pages. Relayout drives the work: it prepares the
 * object lists, then calls LayoutPage for page after page, and LayoutPage calls LayoutLine for
 * line after line. Each step starts from the layout state (position, font, colour, paragraph
 * format) in which the one before it ended. The result is kept in m_info, which the page count,
 * page size and position queries read, so they describe the latest Relayout; a change of settings
 * reaches the lines with the next one.
 */
#include "text/textlayout.h"

#include "base/errors.h"
#include "text/colortype.h"
#include "text/documentobjects.h"
#include "text/glyphprovider.h"
#include "text/oledate.h"
#include "text/signfontcodes.h"
#include "text/textsource.h"

#include <algorithm>
#include <initializer_list>

namespace sg {
namespace {

// The line-ending codes are measured as the editor's 8 x 8 marks; they take no width on a line.
TSGGlyphMetrics markMetrics()
{
    TSGGlyphMetrics m;
    m.advance = 8;
    m.B = 8;
    m.height = 8;
    m.ascent = 7;
    m.descent = 1;
    return m;
}

} // namespace

bool TSGSelection::Contains(qsizetype position) const
{
    // The range is half-open and works in both directions: Anchor 7 with Caret 3 contains 3 to 6.
    // Text positions start at 1, which leaves Anchor 0 free to mean that nothing is selected.
    return Anchor != 0 && position >= std::min(Anchor, Caret) && position < std::max(Anchor, Caret);
}

TSGTextLayout::TSGTextLayout(const TSGTextSource &text, TSGDocumentObjects &objects,
                             TGlyphProvider &glyphs)
    : Clock(OleNow), m_text(text), m_objects(objects), m_glyphs(glyphs)
{
}

TSGTextLayout::~TSGTextLayout() = default;

void TSGTextLayout::SetPageSettings(const TSGPageSettings &settings)
{
    if (!IsValidPageSettings(settings))
        throw Exception(QStringLiteral("Bad file format"));
    // This replaces the whole set, including the margins, offsets, wrapping and alignment that
    // SetStripLayout forces, so a strip layout has to be set after the page settings.
    m_settings = settings;
}

void TSGTextLayout::SetStripLayout(TStripLayout strip, int gapSize)
{
    if (gapSize < 0 || gapSize > kMaxPageSide)
        throw Exception(QStringLiteral("Bad file format"));
    m_strip = strip;
    m_gapSize = gapSize;
    if (strip == TStripLayout::None)
        return;
    m_settings.MarginLeft = m_settings.MarginRight = m_settings.MarginTop =
        m_settings.MarginBottom = 0;
    m_settings.OffsetX = m_settings.OffsetY = 0;
    if (strip == TStripLayout::Horizontal) {
        // A horizontal strip is one long line: LayoutPage gives it no width limit and stops after
        // the first line.
        m_settings.WordWrap = false;
        m_settings.HorzAlign = haLeft;
        m_settings.VertAlign = vaMiddle;
    } else {
        m_settings.VertAlign = vaTop;
    }
}

TSGViewGrid TSGTextLayout::ViewGrid() const
{
    return TSGViewGrid::For(m_viewClient, QSize(m_settings.PageWidth, m_settings.PageHeight),
                            PageCount());
}

int TSGTextLayout::TextWidth() const
{
    return m_settings.PageWidth - m_settings.MarginLeft - m_settings.MarginRight;
}

int TSGTextLayout::TextHeight() const
{
    return m_settings.PageHeight - m_settings.MarginTop - m_settings.MarginBottom;
}

// Finds the face for a font index. An index outside the list falls back to font 0, and an empty
// list to a default font. Faces are looked up on first use and kept as pointers by index, so the
// cache is valid only while the font list stays the same; Relayout clears it.
const TGlyphFace &TSGTextLayout::FaceOf(int font) const
{
    const qsizetype count = m_objects.Fonts.Count();
    if (count == 0) {
        static const TSGFont fallback;
        return m_glyphs.Face(fallback);
    }
    if (font < 0 || font >= count)
        font = 0;
    if (m_faces.size() < size_t(count))
        m_faces.resize(size_t(count), nullptr);
    const TGlyphFace *&face = m_faces[size_t(font)];
    if (!face)
        face = &m_glyphs.Face(m_objects.Fonts.Items(font));
    return *face;
}

// Has to run before anything is measured, because MeasureItem depends on m_rotated and on the
// values handed to the object lists here. The clock is read once, so times and counters are
// measured for the same moment.
void TSGTextLayout::PrepareObjects()
{
    m_rotated = SignRotated();
    Color.Background = m_settings.BkgndColor;
    const double now = Clock ? Clock() : OleNow();
    m_objects.TimeFormats.Now = now;
    m_objects.Counters.Now = now;
    m_objects.TempFormats.RealValue = kScreenSensorReading;
    for (TSGObjectList *list :
         std::initializer_list<TSGObjectList *>{&m_objects.Bitmaps, &m_objects.TimeFormats,
                                                &m_objects.TempFormats, &m_objects.Counters}) {
        list->Color = &Color;
        list->CharSpace = m_settings.CharSpace;
    }
}

void TSGTextLayout::MeasureItem(int flags, const TGlyphFace &face, TSGGlyphMetrics &metrics,
                                TItemCode code) const
{
    metrics = TSGGlyphMetrics();
    if (IsCharacterCode(code)) {
        const TSGGlyphMetrics upright = face.CharMetrics(QChar(CharacterOf(code)));
        if (!m_rotated) {
            metrics = upright;
            return;
        }
        // A turned sign shows the glyph lying down: as wide as the font is high.
        const bool signFont = IsSignFont(face.PaintFont());
        // For a sign font with upright height 16, advance 9 and C 1, the turned glyph is 16 wide
        // and 9 high, with ascent 8 and descent 1. Other fonts leave out the external leading and
        // stand wholly above the baseline.
        metrics.advance = metrics.B =
            signFont ? upright.height : upright.height - face.ExternalLeading();
        if (signFont) {
            metrics.height = upright.advance;
            metrics.ascent = upright.advance - upright.C;
            metrics.descent = upright.C;
        } else {
            metrics.height = metrics.ascent = upright.A + upright.B + upright.C;
        }
        return;
    }
    if (IsLineEnding(code)) {
        metrics = markMetrics();
        return;
    }
    // A tab gets a height but no advance here, since its width depends on where it stands on the
    // line; LayoutLine asks TabAdvance for it.
    if (code == icTab) {
        const TSGGlyphMetrics h = LetterHMetrics(face);
        metrics.height = h.height;
        metrics.ascent = h.ascent;
        metrics.descent = h.descent;
        return;
    }
    // An object code without a list, or with an index past the list's end, keeps the zero metrics
    // and so takes no room.
    const int index = ObjectIndexOf(code);
    const TSGObjectList *const list = ShownObjectList(m_objects, code);
    if (list && index < list->Count())
        list->Measure(flags, face, metrics, index);
}

TSGGlyphMetrics TSGTextLayout::LetterHMetrics(const TGlyphFace &face) const
{
    TSGGlyphMetrics h;
    MeasureItem(mfVertical, face, h, TItemCode(u'H'));
    return h;
}

int TSGTextLayout::TabAdvance(int64_t used, int64_t room) const
{
    // With a tab size of 8, 20 used pixels give an advance of 4, and 16 give a full 8. The second
    // modulo handles a negative indent: -3 gives 3 and lands on 0. The advance is cut to the room
    // left and is never negative.
    const int64_t tab = EffectiveTabSize(m_settings);
    const int64_t advance = std::min(tab - ((used % tab) + tab) % tab, room);
    return int(std::max<int64_t>(advance, 0));
}

// Depends on lfFirstLine and Start.ParaFormat, so LayoutLine sets both before it calls this. The
// indent may be negative; an unknown format gives 0.
int TSGTextLayout::IndentOf(const TSGLineInfo &line) const
{
    const int index = line.Start.ParaFormat;
    if (index < 0 || index >= m_objects.ParaFormats.Count())
        return 0;
    const TSGParaFormat &format = m_objects.ParaFormats.Items(index);
    const int indent = (line.Flags & lfFirstLine) ? format.FirstIndent : format.LeftIndent;
    return std::clamp(indent, -kMaxPageSide, kMaxPageSide);
}

// Lays out one line from context.State and leaves there the state in which the next line starts.
// Items collect in a pending word, which commit adds to the line at a break opportunity; when an
// item overflows the width, the pending word can thus be dropped and read again on the next line.
// A width or free height of 0 in the context means no limit.
void TSGTextLayout::LayoutLine(TSGLineContext &context)
{
    TSGLineInfo &line = context.Line;
    line.Flags &= lfFirstLine;
    line.Width = line.Height = line.Ascent = line.Descent = line.ItemCount = line.WordCount = 0;
    line.LastCode = icSoftBreak;

    TSGLayoutState state = context.State;
    state.Position = std::max<qsizetype>(state.Position, 1);
    // Looks ahead to the first hard item, so that the last paragraph format code before it decides
    // the indent of this line before anything is placed.
    for (qsizetype p = state.Position;; ++p) {
        const TItemCode code = m_text.At(p);
        if (IsHardItem(code) || code == icEnd)
            break;
        if (FamilyOf(code) == icParaFormat && ObjectIndexOf(code) < m_objects.ParaFormats.Count())
            state.ParaFormat = ObjectIndexOf(code);
    }
    line.Start = state;

    const TGlyphFace *face = &FaceOf(state.Font);
    // Characters, fields and tabs stand on the line as the letter "H" of their font does.
    TSGGlyphMetrics fontMetrics = LetterHMetrics(*face);
    const int64_t available =
        context.AvailableWidth > 0 ? context.AvailableWidth : kMaxLayoutExtent;
    const bool wrap = m_settings.WordWrap;
    const int charSpace = m_settings.CharSpace;
    // An item is refused only if it raises the line by at least two pixels and overshoots the free
    // height by more than one. With no line spacing, 16 needed pixels still fit into 15 free ones
    // but not into 14.
    const auto doesNotFitVertically = [&](int ascent, int descent) {
        const int needed = std::max(line.Ascent, ascent) + std::max(line.Descent, descent);
        return line.Ascent + line.Descent < needed - 1 && context.FreeHeight > 0 &&
               context.FreeHeight < needed + m_settings.LineSpace - 1;
    };

    int64_t width = IndentOf(line);
    int lineItems = 0;
    int lastC = 0;
    int64_t pendingWidth = 0;
    int pendingItems = 0;
    int pendingLastC = 0;
    // Holds the state at the latest break opportunity, with the font and colour in effect there.
    // It is set right after a commit, so it is valid in the loop once WordCount is above 0.
    TSGLayoutState breakPoint;
    const auto commit = [&] {
        if (pendingItems == 0)
            return;
        width += pendingWidth;
        lineItems += pendingItems;
        lastC = pendingLastC;
        ++line.WordCount;
        pendingWidth = 0;
        pendingItems = 0;
    };

    qsizetype pos = state.Position;
    for (;;) {
        const TItemCode code = m_text.At(pos);
        const TItemCode family = FamilyOf(code);
        if (family == icFont) {
            // A font change alters the height and baseline for the items that follow; what already
            // stands on the line keeps its share in Ascent and Descent.
            if (ObjectIndexOf(code) != state.Font) {
                state.Font = ObjectIndexOf(code);
                face = &FaceOf(state.Font);
                fontMetrics = LetterHMetrics(*face);
            }
            ++pos;
            continue;
        }
        if (family == icColor) {
            state.Color = int(code & 0xFFFF);
            ++pos;
            continue;
        }
        if (IsLineEnding(code)) {
            // An empty line that does not fit moves to the next page; at the end of the text
            // it stays as an empty last line.
            if (lineItems + pendingItems == 0 &&
                doesNotFitVertically(fontMetrics.ascent, fontMetrics.descent)) {
                line.Flags |= lfPageFull;
                if (code == icEnd) {
                    line.Flags |= lfLast | lfTextEnd;
                    line.LastCode = icEnd;
                } else {
                    line.Flags |= lfForcedBreak;
                }
                break;
            }
            line.Flags |= code == icEnd         ? lfEndOfText
                          : code == icPageBreak ? lfParagraphEnd | lfPageBreak
                                                : lfParagraphEnd;
            commit();
            ++lineItems;
            line.LastCode = code;
            // The end code is not stepped over, so the state goes on pointing at it.
            if (code != icEnd)
                ++pos;
            break;
        }
        if (!IsPrintable(code)) {
            ++pos;
            continue;
        }

        TSGGlyphMetrics m;
        MeasureItem(mfABC | mfVertical, *face, m, code);
        int itemAscent = fontMetrics.ascent;
        int itemDescent = fontMetrics.descent;
        if (family == icBitmap) {
            // The picture's bottom sits on the line's bottom.
            itemDescent = line.Descent > 0 ? line.Descent : fontMetrics.descent;
            // A picture 32 high on a line with descent 4 gets ascent 28, so that the line becomes
            // 32 high and not 36.
            itemAscent = m.height - itemDescent;
        }
        if (doesNotFitVertically(itemAscent, itemDescent)) {
            line.Flags |= lfPageFull;
            if (line.WordCount == 0 || !wrap)
                line.Flags |= lfForcedBreak;
            // Unlike an overflow in width, this keeps the pending word on the line; the item that
            // is too tall starts the next page.
            commit();
            break;
        }
        line.Ascent = std::max(line.Ascent, itemAscent);
        line.Descent = std::max(line.Descent, itemDescent);

        // The line is committed up to this item, and the item itself becomes the start of the next
        // pending word. Without the pendingItems test, a break opportunity at the very start could
        // be taken as a place to go back to, leaving a line without items.
        if (wrap && IsBreakOpportunity(code) && pendingItems > 0) {
            commit();
            breakPoint = state;
            breakPoint.Position = pos;
        }
        int advance = m.advance;
        int c = m.C;
        if (code == icTab) {
            advance = TabAdvance(width + pendingWidth, available - width - pendingWidth);
            c = 0;
        } else if (m.B == 0) {
            // A blank item continues the blank after the ink before it, so that a line's width
            // ends at its last ink (a trailing space does not push aligned text aside).
            c += pendingItems > 0 ? pendingLastC : lastC;
        }
        // Every item before this one is followed by CharSpace.
        const int64_t before = lineItems + pendingItems;
        // The blank C of the last item may hang over the edge. With 3 items before, CharSpace 1,
        // width 20, pending 10, advance 8 and C 1, the need is 3 + 20 + 10 + 8 - 1 = 40, which
        // fits 40.
        const int64_t needed = before * charSpace + width + pendingWidth + advance - c;
        if (needed <= available && width + pendingWidth + advance <= kMaxLayoutExtent) {
            pendingWidth += advance;
            ++pendingItems;
            pendingLastC = c;
            ++pos;
            continue;
        }
        if (wrap && line.WordCount > 0) {
            // Back to the last break opportunity: a space stays as the line's last item, a
            // tab starts the next line.
            state = breakPoint;
            // The width still ends at the last commit, so the dropped word needs no subtraction.
            // Restoring the state also undoes font and colour changes read since the break.
            pos = breakPoint.Position;
            if (m_text.At(pos) == TItemCode(u' ')) {
                TSGGlyphMetrics space;
                // Measured in the font of the break point, as the face in use may belong to a
                // later font code. The space is added without a width test.
                MeasureItem(mfABC, FaceOf(breakPoint.Font), space, u' ');
                width += space.advance;
                lastC = space.B == 0 ? space.C + lastC : space.C;
                ++lineItems;
                ++pos;
            }
            break;
        }
        line.Flags |= lfForcedBreak;
        if (pendingItems > 0) {
            // Without a break to return to, the word is cut before the item that overflowed, and
            // that item starts the next line.
            commit();
            break;
        }
        // Alone on its line, which it fills: nothing more fits, but a line end still joins it.
        pendingWidth = available - width;
        // The item is taken although it is too wide, and pos moves past it. If it were left for
        // the next line, it would fail there in the same way and the layout would not advance.
        pendingItems = 1;
        pendingLastC = 0;
        ++pos;
    }

    width -= lastC;
    line.ItemCount = lineItems;
    line.Width = int(std::clamp<int64_t>(width, -kMaxLayoutExtent, kMaxLayoutExtent));
    line.Height = line.Ascent + line.Descent;
    state.Position = pos;
    context.State = state;
}

// Fills page.Lines from page.Start and sets page.End for the page that follows. The strip layouts
// ignore the page height: a horizontal strip takes one line, a vertical one goes on until the text
// calls for a new page or kMaxLayoutExtent is reached.
void TSGTextLayout::LayoutPage(TSGPageInfo &page)
{
    page.Lines.clear();
    TSGLayoutState state = page.Start;
    state.Position = std::max<qsizetype>(state.Position, 1);
    bool firstLine = page.StartsParagraph;
    const bool horizontal = m_strip == TStripLayout::Horizontal;
    const bool vertical = m_strip == TStripLayout::Vertical;
    int64_t remaining = TextHeight();
    int64_t extent = 0;
    int freeHeight = 0; // the first line always fits
    for (;;) {
        TSGLineContext context;
        context.State = state;
        context.AvailableWidth = horizontal ? 0 : TextWidth();
        context.FreeHeight = freeHeight;
        context.Line.Flags = firstLine ? lfFirstLine : 0;
        LayoutLine(context);
        TSGLineInfo &line = context.Line;
        // A paragraph end adds no height in LayoutLine, so an empty paragraph gets the height of
        // its font here.
        if ((line.Flags & lfParagraphEnd) && line.Height == 0) {
            const TSGGlyphMetrics font = LetterHMetrics(FaceOf(context.State.Font));
            line.Ascent = font.ascent;
            line.Descent = font.descent;
            line.Height = font.ascent + font.descent;
        }
        // A line that ended before its first item leaves the paragraph state as it was.
        firstLine =
            (line.Flags & lfParagraphEnd) || (line.ItemCount == 0 && (line.Flags & lfFirstLine));
        // A line that moved no further would be laid out again from the same position without end,
        // so it closes the page.
        const bool consumed = context.State.Position > state.Position;
        state = context.State;
        page.Lines.push_back(line);
        if ((line.Flags & (lfLast | lfPageFull | lfPageBreak)) || horizontal || !consumed)
            break;
        if (vertical) {
            extent += line.Height + m_settings.LineSpace;
            if (extent >= kMaxLayoutExtent) {
                page.Lines.back().Flags |= lfPageFull;
                break;
            }
            // freeHeight stays 0 here, which LayoutLine takes as no limit.
            continue;
        }
        remaining -= line.Height + m_settings.LineSpace;
        // Leaving at 0 or below is required: a free height of 0 passed on to LayoutLine would mean
        // unlimited room and the page would never fill.
        if (remaining <= 0)
            break;
        freeHeight = int(remaining);
    }
    page.End = state;
    page.EndStartsParagraph = firstLine;
    const size_t n = page.Lines.size();
    // A last line without width after a forced break is dropped. page.End was taken before this,
    // so the codes of the dropped line count as read.
    if (n > 1 && page.Lines[n - 1].Width == 0 && (page.Lines[n - 2].Flags & lfForcedBreak))
        page.Lines.pop_back();
}

void TSGTextLayout::Relayout()
{
    // Cached faces are dropped first, as the font list may have changed since the last layout.
    m_faces.clear();
    PrepareObjects();
    m_info.Pages.clear();
    TSGPageInfo page;
    page.Start.Color = StartColor;
    for (;;) {
        LayoutPage(page);
        const bool last = page.Lines.empty() || (page.Lines.back().Flags & lfLast);
        // A page that consumed nothing would be laid out again and again.
        const bool stuck = page.End.Position <= page.Start.Position;
        // The next page is prepared before the current one is moved into the list, because
        // page.End is not to be read after the move.
        TSGPageInfo next;
        next.Start = page.End;
        next.StartsParagraph = page.EndStartsParagraph;
        m_info.Pages.push_back(std::move(page));
        if (last)
            break;
        if (stuck) {
            // Marks the end so that the last page carries lfLast although the text was not read to
            // its end.
            m_info.Pages.back().Lines.back().Flags |= lfLast;
            break;
        }
        page = std::move(next);
    }
    AppendTrailingPage();
    if (OnContentChange)
        OnContentChange();
}

void TSGTextLayout::AppendTrailingPage()
{
    const TSGPageInfo &last = m_info.Pages.back();
    const auto filled = std::count_if(last.Lines.begin(), last.Lines.end(),
                                      [](const TSGLineInfo &line) { return line.Height != 0; });
    // A last line with lfPageFull arises when the end code of the text finds no room for its empty
    // line. On a page of its own that line is the first, has no height limit and gets the height
    // of its font.
    if (filled < 2 || !(last.Lines.back().Flags & lfPageFull))
        return;
    // The caret after a final paragraph break that did not fit gets a page of its own.
    TSGPageInfo page;
    page.Start = last.End;
    page.StartsParagraph = last.EndStartsParagraph;
    LayoutPage(page);
    m_info.Pages.push_back(std::move(page));
}

int TSGTextLayout::PageCount() const
{
    const int pages = int(m_info.Pages.size());
    // A strip has one more page than was laid out: the gap, whose index equals the number of
    // laid-out pages.
    return m_strip == TStripLayout::None ? pages : pages + 1;
}

QSize TSGTextLayout::PageSize(int page) const
{
    const QSize normal(m_settings.PageWidth, m_settings.PageHeight);
    const int laidOut = int(m_info.Pages.size());
    if (m_strip == TStripLayout::None || page < 0 || page > laidOut)
        return normal;
    const bool horizontal = m_strip == TStripLayout::Horizontal;
    if (page == laidOut)
        return horizontal ? QSize(m_gapSize, normal.height()) : QSize(normal.width(), m_gapSize);
    const std::vector<TSGLineInfo> &lines = m_info.Pages[size_t(page)].Lines;
    if (horizontal) {
        int64_t widest = 0;
        for (const TSGLineInfo &line : lines)
            widest = std::max<int64_t>(widest, line.Width);
        if (widest <= 0)
            return normal;
        int64_t width = widest + m_settings.CharSpace + 1;
        // The order of the tests matters, since the end of the text also carries the page and
        // paragraph flags, and a page break the paragraph flag. With a widest line of 200,
        // CharSpace 2 and a page width of 64, the base is 203; a page break makes it 267, a
        // paragraph end 235, and the end of the text adds nothing.
        const uint16_t flags = lines.back().Flags;
        if (!(flags & lfTextEnd)) {
            if (flags & lfPageBreak)
                width += normal.width();
            else if (flags & lfParagraphEnd)
                width += normal.width() / 2;
        }
        return QSize(int(std::clamp<int64_t>(width, 1, kMaxLayoutExtent)), normal.height());
    }
    int64_t height = 1;
    for (const TSGLineInfo &line : lines)
        height += line.Height + m_settings.LineSpace;
    // Negative line spacing can bring the sum to 0 or below; the normal page size stands in then.
    if (height <= 0)
        return normal;
    return QSize(normal.width(), int(std::min<int64_t>(height, kMaxLayoutExtent)));
}

int TSGTextLayout::PageOfPosition(qsizetype position) const
{
    const auto &pages = m_info.Pages;
    // Finds the first page that starts after the position and takes the one before it. With pages
    // starting at 1, 40 and 90, position 39 is on page 0 and 40 on page 1. The search needs
    // ascending starts, which hold because each page begins where the previous one ended. A
    // position before the first page, or an empty layout, gives 0.
    const auto after = std::upper_bound(
        pages.begin(), pages.end(), position,
        [](qsizetype pos, const TSGPageInfo &page) { return pos < page.Start.Position; });
    return after == pages.begin() ? 0 : int(after - pages.begin()) - 1;
}

} // namespace sg
