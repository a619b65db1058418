#pragma once

#include "text/colorvalue.h"
#include "text/glyphmetrics.h"

#include <QChar>

#include <cstdint>

class QPainter;

namespace sg {

// Paints glyphs in a colour kind as the sign shows it: plain colours, colour pairs and the
// multi-colour fill patterns. One painter serves one document (or one page-file build) and
// keeps its cycle position between glyphs, so consecutive characters start at different
// colours of an effect.
class TSGColor {
public:
    uint32_t ForeCode = 0x0000FF;
    uint32_t BackCode = 0;
    bool Invert = false;
    int32_t CycleIndex = 0;
    TColorValue Background = 0;
    TColorValue CustomFore = 0x0000FF;
    TColorValue CustomBack = 0;

    // Adapts the kind to the sign colour type (the process-wide one unless given) and takes
    // its fore and back codes.
    void SetKind(int kind, bool invert);
    void SetKind(int kind, bool invert, int colorType);

    // The glyph colour, or -1 for a fill pattern. The per-character effect advances its cycle.
    int ForeColor();
    TColorValue BackColor() const;
    void NextCycle();

    // Paints one character with its cell's top-left corner at (x, y) in the painter's font.
    // metrics holds the character's A, B and advance and the font's height, ascent, descent.
    void PaintGlyph(QPainter &dc, int x, const TSGGlyphMetrics &metrics, QChar character, int y);
    // The same for a sign mounted turned: the glyph, measured upright in the painter's font,
    // is turned a quarter anticlockwise, its blank columns at the left trimmed to one, and
    // stretched into the cell metrics.advance x metrics.height, centred in a line of
    // lineHeight.
    void PaintGlyphRotated(QPainter &canvas, int x, const TSGGlyphMetrics &metrics, QChar character,
                           int lineHeight, int y);
};

} // namespace sg
