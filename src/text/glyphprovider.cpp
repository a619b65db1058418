#include "text/glyphprovider.h"

#include "text/fontmeasurer.h"
#include "text/renderfont.h"
#include "text/sgfont.h"

namespace sg {
namespace {

// Name, style and size decide the glyphs; the character set has no desktop meaning here.
QString faceKey(const TSGFont &font)
{
    return font.Name + QLatin1Char('\n') + QString::number(font.Style & 0x0F) + QLatin1Char('\n') +
           QString::number(PointsToPixels(font.Size));
}

} // namespace

TDesktopGlyphProvider::TDesktopGlyphProvider() = default;
TDesktopGlyphProvider::~TDesktopGlyphProvider() = default;

const TGlyphFace &TDesktopGlyphProvider::Face(const TSGFont &font)
{
    auto &face = m_faces[faceKey(font)];
    if (!face)
        face = std::make_unique<TFontMeasurer>(DesktopFont(font));
    return *face;
}

} // namespace sg
