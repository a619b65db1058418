/*
 * Measures and paints a field whose text may change inside a box of given width. The caller
 * supplies the advance and the drawing centres the text within it, so a shorter or longer text
 * does not alter the room the field takes.
 */
#include "text/livefield.h"

#include "text/sgcolor.h"

namespace sg {

void MeasureLiveField(int flags, const TGlyphMeasurer &measurer, TSGGlyphMetrics &metrics,
                      const QString &text, int advance)
{
    if (flags & (mfAdvance | mfABC))
        metrics.advance = advance;
    if (flags & mfABC) {
        metrics.A = text.isEmpty() ? 0 : measurer.CharMetrics(text.front()).A;
        metrics.C = text.isEmpty() ? 0 : measurer.CharMetrics(text.back()).C;
        // B takes what the side bearings leave: an advance of 50 with A 2 and C 3 gives 45.
        metrics.B = advance - metrics.A - metrics.C;
    }
    if (flags & (mfHeight | mfVertical)) {
        const TSGGlyphMetrics font = measurer.FontMetrics();
        metrics.height = font.height;
        if (flags & mfVertical) {
            metrics.ascent = font.ascent;
            metrics.descent = font.descent;
        }
    }
}

void DrawLiveField(QPainter &dc, const TGlyphMeasurer &measurer, TSGColor &color, int x,
                   int advance, const QString &text, int charSpace, int y)
{
    if (text.isEmpty())
        return;
    // Spacing counts between characters only. At x 100, an advance of 60 and a text width of 50
    // start the text at 105; a text wider than the advance starts left of x.
    const int textWidth = measurer.TextWidth(text) + int(text.size() - 1) * charSpace;
    int x0 = x + (advance - textWidth) / 2;
    for (QChar ch : text) {
        const TSGGlyphMetrics m = measurer.CharMetrics(ch);
        color.PaintGlyph(dc, x0, m, ch, y);
        x0 += m.A + m.B + m.C + charSpace;
    }
}

} // namespace sg
