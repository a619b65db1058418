/*
 * Fixes fonts to pixel sizes and sign rendering settings; DesktopFont and SignRenderFont both size
 * through PointsToPixels.
 */
#include "text/renderfont.h"

#include "text/sgfont.h"

#include <QFontDatabase>

#include <algorithm>

namespace sg {
namespace {

constexpr int kDefaultPoints = 8;

} // namespace

int PointsToPixels(int points)
{
    if (points <= 0)
        points = kDefaultPoints;
    // Adding 36, half of 72, rounds to nearest: 8 points give 804 / 72 = 11 pixels. 64 bits keep
    // the product from overflowing.
    const int64_t pixels = (int64_t(points) * kGlyphDpi + 36) / 72;
    return int(std::min<int64_t>(pixels, kMaxGlyphPixels));
}

QFont SignRenderFont(const QFont &font)
{
    QFont f = font;
    int pixels = font.pixelSize();
    // Qt reports -1 for a font sized in points.
    if (pixels <= 0)
        pixels = PointsToPixels(qRound(font.pointSizeF()));
    f.setPixelSize(std::clamp(pixels, 1, kMaxGlyphPixels));
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QFont DesktopFont(const TSGFont &font)
{
    QFont f;
    font.ApplyTo(f);
    f.setPixelSize(PointsToPixels(font.Size));
    return SignRenderFont(f);
}

QStringList DesktopFontNames()
{
    return QFontDatabase::families();
}

} // namespace sg
