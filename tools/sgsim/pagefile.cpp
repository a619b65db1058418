#include "pagefile.h"

#include "base/bytereader.h"
#include "base/errors.h"

#include <zlib.h>

#include <climits>

namespace sg::sim {
namespace {

const QByteArray kMagic("\x8b"
                        "EMB\r\n\x1a\n",
                        8);
constexpr uint32_t kVersion = 0x01330000;
constexpr uint32_t kMaxColourType = 8;
constexpr qsizetype kPictureHeadSize = 12; // "BTMP", u32 0, u16 width, u16 height
// The decoded picture (three bytes a pixel) of far more than the largest sign shows; a page
// asking for more is refused before anything is inflated or allocated.
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;

[[noreturn]] void bad(const char *why)
{
    throw Exception(QString::fromLatin1(why));
}

// The first `size` bytes of a raw deflate stream; fewer only when the stream is cut short.
QByteArray inflatePrefix(QByteArrayView deflated, qsizetype size)
{
    QByteArray out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        bad("inflate could not start");
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.data()));
    z.avail_in = uInt(std::min<qsizetype>(deflated.size(), UINT_MAX));
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(size);
    int result = Z_OK;
    while (z.avail_out > 0 && result == Z_OK)
        result = inflate(&z, Z_NO_FLUSH);
    const qsizetype produced = size - qsizetype(z.avail_out);
    inflateEnd(&z);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        bad("the body is not deflate data");
    out.truncate(produced);
    return out;
}

qsizetype pictureBytes(uint32_t colourType, int width, int height)
{
    if (colourType <= 2)
        return 3 * qsizetype((width + 7) / 8) * height;
    return 3 * qsizetype(width) * height;
}

TScreenPicture decodePicture(QByteArrayView bits, uint32_t colourType, int width, int height)
{
    TScreenPicture picture = TScreenPicture::black(width, height);
    char *rgb = picture.rgb.data();
    if (colourType > 2) {
        std::copy_n(bits.data(), picture.rgb.size(), rgb);
        return picture;
    }
    const qsizetype rowBytes = (width + 7) / 8;
    const qsizetype planeBytes = rowBytes * height;
    for (int channel = 0; channel < 3; ++channel) {
        const char *plane = bits.data() + channel * planeBytes;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto byte = uint8_t(plane[y * rowBytes + x / 8]);
                if (byte & (0x80 >> (x % 8)))
                    rgb[(qsizetype(y) * width + x) * 3 + channel] = char(0xFF);
            }
        }
    }
    return picture;
}

} // namespace

TScreenPicture decodePageFile(QByteArrayView file)
{
    TByteReader header(file, QStringLiteral("the file is cut short"));
    if (header.bytes(8) != kMagic)
        bad("not a page file");
    if (header.u32() != kVersion)
        bad("unknown page file version");
    const int width = header.u16();
    const int height = header.u16();
    const uint32_t colourType = header.u32();
    header.skip(4); // background picture flag
    if (width == 0 || height == 0 || width > TScreenPicture::kMaxSide ||
        height > TScreenPicture::kMaxSide)
        bad("page size out of range");
    if (colourType > kMaxColourType)
        bad("unknown colour type");
    if (3 * qsizetype(width) * height > kMaxPictureBytes)
        bad("page picture too large");
    const qsizetype bitsSize = pictureBytes(colourType, width, height);

    const QByteArray body = inflatePrefix(file.sliced(header.pos()), kPictureHeadSize + bitsSize);
    if (body.size() < kPictureHeadSize + bitsSize)
        bad("the body is cut short");
    TByteReader picture(body);
    if (picture.bytes(4) != "BTMP" || picture.u32() != 0)
        bad("the body does not begin with the page picture");
    if (picture.u16() != width || picture.u16() != height)
        bad("the page picture is not of the page size");
    return decodePicture(picture.bytes(bitsSize), colourType, width, height);
}

} // namespace sg::sim
