#include "text/fontmeasurer.h"

#include "text/signfontcodes.h"

namespace sg {

TFontMeasurer::TFontMeasurer(const QFont &font) : m_font(font), m_metrics(font) {}

TSGGlyphMetrics TFontMeasurer::CharMetrics(QChar character) const
{
    const QString glyph = GlyphTextFor(m_font, character);
    TSGGlyphMetrics m = FontMetrics();
    m.advance = m_metrics.horizontalAdvance(glyph);
    if (!glyph.isEmpty()) {
        m.A = m_metrics.leftBearing(glyph.front());
        m.C = m_metrics.rightBearing(glyph.front());
    }
    m.B = m.advance - m.A - m.C;
    return m;
}

TSGGlyphMetrics TFontMeasurer::FontMetrics() const
{
    TSGGlyphMetrics m;
    m.height = m_metrics.height();
    m.ascent = m_metrics.ascent();
    m.descent = m_metrics.descent();
    return m;
}

} // namespace sg
