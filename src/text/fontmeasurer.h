#pragma once

#include "text/glyphprovider.h"

#include <QFont>

#include <memory>

namespace sg {

class TGlyphTable;

// Character metrics of a desktop font as the sign shows it (SignRenderFont: no anti-aliasing,
// kerning off, full hinting, 96 DPI): advances from the rasteriser, bearings from the ink of the
// rendered glyph, sign fonts through their 8-bit codes. Metrics are cached per (font, character)
// for the calling thread; a measurer is used on the thread that made it.
class TFontMeasurer final : public TGlyphFace {
public:
    explicit TFontMeasurer(const QFont &font);
    ~TFontMeasurer() override;

    TSGGlyphMetrics CharMetrics(QChar character) const override;
    TSGGlyphMetrics FontMetrics() const override;
    QFont PaintFont() const override;
    int ExternalLeading() const override;

private:
    std::shared_ptr<TGlyphTable> m_table;
};

} // namespace sg
