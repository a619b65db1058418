#pragma once

#include <QRgb>

#include <cstdint>

namespace sg {

// A desktop colour as the file formats store it: 0x00BBGGRR.
using TColorValue = uint32_t;

constexpr int RedOf(TColorValue c)
{
    return int(c & 0xFF);
}
constexpr int GreenOf(TColorValue c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColorValue c)
{
    return int((c >> 16) & 0xFF);
}

constexpr TColorValue MakeColorValue(int red, int green, int blue)
{
    return TColorValue(red & 0xFF) | (TColorValue(green & 0xFF) << 8) |
           (TColorValue(blue & 0xFF) << 16);
}

inline QRgb ToQRgb(TColorValue c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

} // namespace sg
