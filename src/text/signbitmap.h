#pragma once

#include <QByteArray>
#include <QImage>

namespace sg {

// A picture as the sign stores it, by the sign colour type: for the on/off types 0..2 three
// bit planes (red, green, blue), each row top to bottom, one bit per pixel from the most
// significant bit, set when the channel is 128 or more, rows padded to whole bytes; for the
// other types three bytes per pixel (red, green, blue), rows top to bottom, no padding.
QByteArray EncodeSignBitmap(const QImage &picture, int colorType);

} // namespace sg
