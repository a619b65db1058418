#pragma once

#include "text/glyphmetrics.h"

// Character widths that make field widths easy to count: 5 pixels, except "1" 3, "-" 4,
// ":" 2 and "?" 6 (so the widest number place is 6); every glyph has 1 pixel on both sides.
class TFixedMeasurer final : public sg::TGlyphMeasurer {
public:
    sg::TSGGlyphMetrics CharMetrics(QChar c) const override
    {
        sg::TSGGlyphMetrics m = FontMetrics();
        m.advance = c == u'1' ? 3 : c == u'-' ? 4 : c == u':' ? 2 : c == u'?' ? 6 : 5;
        m.A = 1;
        m.C = 1;
        m.B = m.advance - 2;
        return m;
    }
    sg::TSGGlyphMetrics FontMetrics() const override
    {
        sg::TSGGlyphMetrics m;
        m.height = 12;
        m.ascent = 9;
        m.descent = 3;
        return m;
    }
};
