#pragma once

#include <QString>

#include <cstdint>

namespace sg {

// One item's metrics in pixels.
struct TSGGlyphMetrics {
    int32_t advance = 0; // total width the item takes on a line
    int32_t A = 0;       // space before the ink
    int32_t B = 0;       // ink width
    int32_t C = 0;       // space after the ink
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

// Parts of TSGGlyphMetrics a Measure call fills.
enum TMeasureFlag : int {
    mfAdvance = 1,
    mfABC = 2, // advance, A, B and C
    mfHeight = 4,
    mfVertical = 8 // height, ascent and descent
};

// Character metrics of one font, as the text layout measures them.
class TGlyphMeasurer {
public:
    virtual ~TGlyphMeasurer() = default;
    // advance, A, B, C of the character, and the font's height, ascent and descent.
    virtual TSGGlyphMetrics CharMetrics(QChar character) const = 0;
    // The font's height, ascent and descent (widths 0).
    virtual TSGGlyphMetrics FontMetrics() const = 0;

    int CharWidth(QChar character) const { return CharMetrics(character).advance; }
    // Sum of the characters' advances (no kerning).
    int TextWidth(const QString &text) const;
    // The widest of the digits, "?" and "-": the width a live field gives every number place.
    int DigitPlaceWidth() const;
};

} // namespace sg
