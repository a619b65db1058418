#pragma once

#include <QImage>

namespace sg {

// Reduces a picture to the pure colours an on/off sign (colour types 0..2) can show; pictures
// of the other types are left alone. An 8-bit picture comes back in the sign palette, any
// other as a 32-bit picture.
void ReducePicture(QImage &picture, int colorType);

// The three-bit colour code (bit 0 red, bit 1 green, bit 2 blue, each lit at 128 or more)
// adapted to what the colour type can show.
int ReducedColorCode(QRgb rgb, int colorType);

} // namespace sg
