#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

namespace sg {

// The 256-entry palette of sign pictures at 8 bits per pixel (colour types 0..4):
// entries 0..7 the three-bit colours in R + 2G + 4B order (0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 white); entries 8..71 the red x green combinations of the
// levels 0, 0x3F, 0x5F, 0x7F, 0x9F, 0xBF, 0xDF, 0xFF (8 + 8 * green level + red level);
// then the combinations with the blue levels 0x3F, 0x5F, ... in blue-major order until the
// palette is full.
const QList<QRgb> &SignPalette();

// Index of the palette entry nearest to rgb (squared distance; the lowest index on a tie).
int NearestSignPaletteIndex(QRgb rgb);

// The picture at 8 bits per pixel in the sign palette, each pixel the nearest entry.
QImage ToSignPalette(const QImage &image);

} // namespace sg
