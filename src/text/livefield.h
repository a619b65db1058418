#pragma once

#include "text/glyphmetrics.h"

#include <QString>

class QPainter;

namespace sg {

class TSGColor;

// Metrics of a live field showing text in a box of the given advance: A of its first
// character, C of its last, B the rest; heights are the font's.
void MeasureLiveField(int flags, const TGlyphMeasurer &measurer, TSGGlyphMetrics &metrics,
                      const QString &text, int advance);
// Paints text centred in the advance, character by character with charSpace after each.
void DrawLiveField(QPainter &dc, const TGlyphMeasurer &measurer, TSGColor &color, int x,
                   int advance, const QString &text, int charSpace, int y);

} // namespace sg
