#pragma once

#include <QImage>

#include <cstdint>

namespace sg {

// Colour i of the three-colour cycle of the fill patterns: red, yellow, green, or with invert
// their complements cyan, blue, magenta.
QRgb PatternCycleColor(int32_t cycleIndex, bool invert);

// The cycle's next position: + 1, wrapping from 3 to 0.
int32_t NextCycleIndex(int32_t cycleIndex);

// Fills the whole 32-bit box with the pattern of effect 0..9 (effect 5 has none). The cycle
// position carries over from glyph to glyph; descent is the font's, used by the band effects.
void PaintEffectPattern(QImage &box, int effect, bool invert, int descent, int32_t &cycleIndex);

} // namespace sg
