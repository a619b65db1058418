/*
 * Draws the two line-ending marks from 8-byte bit patterns and hands them out as shared images.
 */
#include "text/editormarks.h"

#include "text/colorvalue.h"

#include <array>

namespace sg {
namespace {

constexpr TColorValue kMarkColor = 0xDAAB88;

using TMarkRows = std::array<uint8_t, 8>; // most significant bit = leftmost pixel

constexpr TMarkRows kReturnArrow = {0x01, 0x01, 0x21, 0x61, 0xFF, 0x60, 0x20, 0x00};
constexpr TMarkRows kDownArrow = {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18};

QImage markImage(const TMarkRows &rows)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Column 0 tests bit 0x80 and column 7 bit 0x01.
            if (rows[size_t(y)] & (0x80 >> x))
                image.setPixel(x, y, ToQRgb(kMarkColor));
        }
    }
    return image;
}

} // namespace

const QImage &EditorMark(TItemCode code)
{
    // Both images are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const QImage returnArrow = markImage(kReturnArrow);
    static const QImage downArrow = markImage(kDownArrow);
    return code == icPageBreak ? downArrow : returnArrow;
}

} // namespace sg
