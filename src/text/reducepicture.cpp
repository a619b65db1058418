/*
 * Maps each pixel to a three-bit colour code, narrows the code to the colour type, and writes it
 * back as a pure colour. ReducePicture picks the path by format: indexed pictures are rebuilt with
 * codes as palette indexes, others are rewritten in place. Both paths share ReducedColorCode, so a
 * colour reduces alike in either.
 */
#include "text/reducepicture.h"

#include "text/colortype.h"
#include "text/signpalette.h"

#include <array>

namespace sg {
namespace {

int adaptCode(int code, int colorType)
{
    // With one colour, any lit code becomes 1, so a green pixel turns red and is not lost.
    if (colorType == 0)
        return code != 0 ? 1 : 0;
    if (colorType == 1) {
        // Indexed by the three-bit code; no entry exceeds 3, so the blue bit is never set. Pure
        // blue, code 4, becomes green, code 2.
        static constexpr std::array<int, 8> biColour = {0, 1, 2, 3, 2, 1, 2, 1};
        return biColour[size_t(code)];
    }
    return code;
}

QRgb pureColor(int code, QRgb keepAlphaOf)
{
    return qRgba(code & 1 ? 255 : 0, code & 2 ? 255 : 0, code & 4 ? 255 : 0, qAlpha(keepAlphaOf));
}

void reduceIndexed(QImage &picture, int colorType)
{
    const QList<QRgb> table = picture.colorTable();
    QImage out(picture.size(), QImage::Format_Indexed8);
    out.setColorTable(SignPalette());
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *in = picture.constScanLine(y);
        uchar *line = out.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            // A pixel value beyond the colour table counts as black.
            const QRgb rgb = in[x] < table.size() ? table[in[x]] : qRgb(0, 0, 0);
            // Entries 0..7 of the sign palette are the pure colours in code order.
            line[x] = uchar(ReducedColorCode(rgb, colorType));
        }
    }
    // The new image does not take over the resolution by itself.
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    picture = out;
}

void reduceTrueColour(QImage &picture, int colorType)
{
    // The loop below reads each line as QRgb, which holds only for 32-bit formats; ARGB32 keeps
    // the alpha that pureColor passes on.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = pureColor(ReducedColorCode(line[x], colorType), line[x]);
    }
}

} // namespace

int ReducedColorCode(QRgb rgb, int colorType)
{
    // For example (200, 100, 130) gives 1 | 4 = 5, which colour type 1 then turns into 1, red.
    const int code =
        (qRed(rgb) >= 128 ? 1 : 0) | (qGreen(rgb) >= 128 ? 2 : 0) | (qBlue(rgb) >= 128 ? 4 : 0);
    return adaptCode(code, colorType);
}

void ReducePicture(QImage &picture, int colorType)
{
    if (!IsOnOffColorType(colorType) || colorType < 0 || picture.isNull())
        return;
    if (picture.format() == QImage::Format_Indexed8)
        reduceIndexed(picture, colorType);
    else
        reduceTrueColour(picture, colorType);
}

} // namespace sg
