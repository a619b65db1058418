/*
 * Holds a picture as packed RGB rows, pastes one picture into another and writes it out as a
 * bitmap file. The methods rely on rgb holding exactly width × height × 3 bytes, as black() makes
 * it.
 */
#include "screenpicture.h"

#include "base/bytewriter.h"

#include <algorithm>

namespace sg::sim {

TScreenPicture TScreenPicture::black(int width, int height)
{
    TScreenPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb = QByteArray(qsizetype(width) * height * 3, '\0');
    return picture;
}

void TScreenPicture::draw(const TScreenPicture &picture)
{
    // Each row is cut to the narrower picture, while the offsets below use each picture's own
    // width. Pixels outside the pasted area keep their old colour.
    const qsizetype rowBytes = qsizetype(std::min(width, picture.width)) * 3;
    for (int y = 0; y < std::min(height, picture.height); ++y) {
        std::copy_n(picture.rgb.constData() + qsizetype(y) * picture.width * 3, rowBytes,
                    rgb.data() + qsizetype(y) * width * 3);
    }
}

QByteArray TScreenPicture::toBmp() const
{
    constexpr uint32_t kHeadersSize = 14 + 40;
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const qsizetype rowSize = (qsizetype(width) * 3 + 3) / 4 * 4;
    const auto imageSize = uint32_t(rowSize * height);
    QByteArray out;
    TByteWriter w(out);
    w.bytes("BM");
    w.u32(kHeadersSize + imageSize);
    w.u32(0);
    w.u32(kHeadersSize);
    w.u32(40);
    w.i32(width);
    w.i32(height);
    w.u16(1);  // planes
    w.u16(24); // bits per pixel
    w.u32(0);  // no compression
    w.u32(imageSize);
    w.i32(2835); // 72 DPI
    w.i32(2835);
    w.u32(0);
    w.u32(0);
    for (int y = height - 1; y >= 0; --y) {
        const char *row = rgb.constData() + qsizetype(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            // Bitmap pixels are stored blue, green, red.
            w.u8(uint8_t(row[x * 3 + 2]));
            w.u8(uint8_t(row[x * 3 + 1]));
            w.u8(uint8_t(row[x * 3]));
        }
        w.zeros(rowSize - qsizetype(width) * 3);
    }
    return out;
}

} // namespace sg::sim
