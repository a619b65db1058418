#pragma once

#include <QFont>
#include <QStringList>

namespace sg {

class TSGFont;

// Glyphs are rendered at a fixed 96 DPI whatever the screen, so that a page gives the same
// pixels on every machine that has the same font files.
inline constexpr int kGlyphDpi = 96;
// The largest glyph size in pixels; larger sizes (from a hostile document) are cut to it.
inline constexpr int kMaxGlyphPixels = 1024;

// Pixels of a size in points at 96 DPI, rounded as the desktop rounds font heights; sizes of 0
// or less give the default 8 points, huge ones kMaxGlyphPixels.
int PointsToPixels(int points);

// The font as the sign shows it: no anti-aliasing, kerning off, full hinting, its size fixed in
// pixels at 96 DPI. The family stays the one asked for, never the one fontconfig substituted.
QFont SignRenderFont(const QFont &font);
// The desktop font that renders a document font.
QFont DesktopFont(const TSGFont &font);

// The font families the desktop offers, for choosing a document font.
QStringList DesktopFontNames();

} // namespace sg
