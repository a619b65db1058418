/*
 * Converts a picture to 32-bit RGB and then packs it by one of two routines, chosen by the colour
 * type: one-bit planes for the on/off types, three bytes per pixel for the rest. Both routines
 * read a scan line as an array of QRgb, which holds because EncodeSignBitmap converts to
 * Format_RGB32 first. A null picture gives an empty array.
 */
#include "text/signbitmap.h"

#include "text/colortype.h"

#include <array>

namespace sg {
namespace {

QByteArray bitPlanes(const QImage &picture)
{
    const int width = picture.width();
    const qsizetype rowBytes = (width + 7) / 8;
    // A picture 10 wide and 4 high has 2 bytes a row and 8 a plane, 24 in all; green at x 9, y 1
    // is bit 0x40 of byte 8 + 2 + 1 = 11.
    const qsizetype planeBytes = rowBytes * picture.height();
    QByteArray out(3 * planeBytes, '\0');
    auto *bytes = reinterpret_cast<uint8_t *>(out.data());
    static constexpr std::array<int, 3> shifts = {16, 8, 0}; // red, green, blue of a QRgb
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint8_t bit = uint8_t(0x80u >> (x % 8));
            for (size_t plane = 0; plane < shifts.size(); ++plane) {
                if (((line[x] >> shifts[plane]) & 0xFF) >= 128)
                    bytes[qsizetype(plane) * planeBytes + y * rowBytes + x / 8] |= bit;
            }
        }
    }
    return out;
}

QByteArray rgbBytes(const QImage &picture)
{
    QByteArray out(qsizetype(3) * picture.width() * picture.height(), Qt::Uninitialized);
    auto *bytes = reinterpret_cast<uint8_t *>(out.data());
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            *bytes++ = uint8_t(qRed(line[x]));
            *bytes++ = uint8_t(qGreen(line[x]));
            *bytes++ = uint8_t(qBlue(line[x]));
        }
    }
    return out;
}

} // namespace

QByteArray EncodeSignBitmap(const QImage &picture, int colorType)
{
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return IsOnOffColorType(colorType) ? bitPlanes(rgb) : rgbBytes(rgb);
}

} // namespace sg
