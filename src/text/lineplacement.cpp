// Placing the lines of a page and the items of a line in a text area.

#include "text/documentobjects.h"
#include "text/glyphprovider.h"
#include "text/textlayout.h"
#include "text/textsource.h"

#include <algorithm>

namespace sg {

// Stacks the lines from a top chosen by the vertical alignment, counting one line space after each
// line, the last included. Sums run in 64 bits and are clamped only when stored, so extreme values
// still fit the int coordinates.
std::vector<TSGPlacedLine> TSGTextLayout::PlaceLines(const TSGPageInfo &page,
                                                     const TSGTextArea &area) const
{
    const std::vector<TSGLineInfo> &lines = page.Lines;
    const int lineSpace = m_settings.LineSpace;
    int64_t heights = 0;
    int64_t filled = 0;
    for (const TSGLineInfo &line : lines) {
        heights += line.Height;
        filled += line.Height != 0 ? 1 : 0;
    }
    const int64_t block = heights + int64_t(lines.size()) * lineSpace;
    int64_t top = area.Top;
    if (m_settings.VertAlign == vaMiddle)
        top = area.Top + (area.Height - block) / 2;
    else if (m_settings.VertAlign == vaBottom)
        top = area.Bottom() - block;
    top += m_settings.OffsetY;

    std::vector<TSGPlacedLine> placed(lines.size());
    for (TSGPlacedLine &line : placed)
        line.GapBelow = lineSpace;
    // A full page of an automatically aligned text spreads its spare height between the lines.
    if (m_settings.VertAlign == vaAuto && filled >= 2 && (lines.back().Flags & lfPageFull)) {
        const int64_t spare = area.Height - (heights + filled * lineSpace + m_settings.OffsetY);
        const int64_t gaps = filled - 1;
        // Taking differences of running shares makes the gaps add up to exactly the spare height:
        // 10 over three gaps gives 3, 3 and 4.
        for (int64_t i = 0; i < gaps; ++i)
            placed[size_t(i)].GapBelow = int(lineSpace + spare * (i + 1) / gaps - spare * i / gaps);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        placed[i].Top = int(std::clamp<int64_t>(top, -kMaxLayoutExtent, kMaxLayoutExtent));
        top += lines[i].Height + placed[i].GapBelow;
    }
    return placed;
}

// Walks the text from the line's start, carrying font and colour through the switches, until
// ItemCount items are placed. Each X is the sum of the advances and gaps before it, so whatever
// widens one item moves all that follow.
std::vector<TSGPlacedItem> TSGTextLayout::PlaceLine(const TSGLineInfo &line,
                                                    const TSGTextArea &area) const
{
    const int charSpace = m_settings.CharSpace;
    const uint8_t align = m_settings.HorzAlign;
    // The code that ended the line takes no part in spreading it.
    const int64_t counted = std::max(0, line.ItemCount - ((line.Flags & lfForcedBreak) ? 0 : 1));
    const int64_t centred = area.Left + (int64_t(area.Width) - line.Width) / 2;
    int64_t left = area.Left;
    if (align == haRight)
        left = area.Right() - int64_t(line.Width);
    else if (align == haCenter || (align == haScatter && counted <= 1))
        left = centred;
    const int64_t lineLeft = left + m_settings.OffsetX;
    // In a scattered line this may be negative, which draws the items closer together.
    const int64_t spare = area.Width - (line.Width + (counted - 1) * charSpace);
    const bool scatter = align == haScatter && counted >= 2;
    int64_t spaceExtra = 0;
    // The last line of a paragraph keeps its plain spaces. The division drops its remainder: a
    // spare of 17 with a WordCount of 4 adds 5 to each space, and 2 are not handed out.
    if (align == haAuto && line.WordCount >= 2 && !(line.Flags & lfParagraphEnd) && spare > 0)
        spaceExtra = spare / (line.WordCount - 1);

    std::vector<TSGPlacedItem> items;
    items.reserve(size_t(std::max(line.ItemCount, 0)));
    int64_t x = lineLeft + IndentOf(line);
    int64_t printed = 0;
    int font = line.Start.Font;
    int color = line.Start.Color;
    const TGlyphFace *face = &FaceOf(font);
    for (qsizetype pos = line.Start.Position; int(items.size()) < line.ItemCount; ++pos) {
        const TItemCode code = m_text.At(pos);
        if (FamilyOf(code) == icFont) {
            font = ObjectIndexOf(code);
            face = &FaceOf(font);
            continue;
        }
        if (FamilyOf(code) == icColor) {
            // The low 16 bits keep the custom flag, which ApplyColor tests when painting.
            color = int(code & 0xFFFF);
            continue;
        }
        const bool printable = IsPrintable(code);
        if (!printable && !IsLineEnding(code))
            continue;
        TSGPlacedItem item;
        item.Position = pos;
        item.Code = code;
        item.Font = font;
        item.Color = color;
        item.X = int(std::clamp<int64_t>(x, -kMaxLayoutExtent, kMaxLayoutExtent));
        MeasureItem(mfABC | mfVertical, *face, item.Metrics, code);
        if (printable) {
            int64_t advance = item.Metrics.advance;
            if (code == icTab) {
                // The tab is measured from the line's left edge, so an indent counts as width
                // already used.
                advance = TabAdvance(x - lineLeft, area.Right() - x);
                // The whole box becomes B, so A + B + C still equals the advance.
                item.Metrics.advance = item.Metrics.B = int(advance);
                item.Metrics.A = item.Metrics.C = 0;
            } else if (code == TItemCode(u' ')) {
                advance += spaceExtra;
            } else if (FamilyOf(code) == icBitmap) {
                // The picture's lower edge is put at the line's descent, below the baseline that
                // the characters share.
                item.Metrics.descent = line.Descent;
                item.Metrics.ascent = item.Metrics.height - line.Descent;
            }
            int64_t gap = charSpace;
            // The last counted item gets no share. A spare of 7 among four items widens the gaps
            // by 2, 2 and 3.
            if (scatter && printed < counted - 1)
                gap += spare * (printed + 1) / (counted - 1) - spare * printed / (counted - 1);
            item.Advance = int(advance);
            item.Gap = int(gap);
            x += advance + gap;
            ++printed;
        }
        items.push_back(item);
        // Nothing follows the end code, so a larger ItemCount adds no further items.
        if (code == icEnd)
            break;
    }
    return items;
}

} // namespace sg
