/*
 * Answers metric requests from the calling thread's cached TGlyphTable for the font; the shared
 * pointer keeps that table usable by the measurer even after ClearGlyphCache has dropped it.
 */
#include "text/fontmeasurer.h"

#include "text/glyphcache.h"

namespace sg {

TFontMeasurer::TFontMeasurer(const QFont &font) : m_table(GlyphTableFor(font)) {}

TFontMeasurer::~TFontMeasurer() = default;

TSGGlyphMetrics TFontMeasurer::CharMetrics(QChar character) const
{
    return m_table->CharMetrics(character);
}

TSGGlyphMetrics TFontMeasurer::FontMetrics() const
{
    return m_table->FontMetrics();
}

QFont TFontMeasurer::PaintFont() const
{
    return m_table->RenderFont();
}

int TFontMeasurer::ExternalLeading() const
{
    return m_table->ExternalLeading();
}

} // namespace sg
