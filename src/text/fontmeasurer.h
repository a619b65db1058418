#pragma once

#include "text/glyphmetrics.h"

#include <QFont>
#include <QFontMetrics>

namespace sg {

// Character metrics from the font rasteriser's own figures (sign fonts through their 8-bit
// codes). Pixels, unhinted bearings as the rasteriser reports them.
class TFontMeasurer final : public TGlyphMeasurer {
public:
    explicit TFontMeasurer(const QFont &font);

    TSGGlyphMetrics CharMetrics(QChar character) const override;
    TSGGlyphMetrics FontMetrics() const override;

private:
    QFont m_font;
    QFontMetrics m_metrics;
};

} // namespace sg
