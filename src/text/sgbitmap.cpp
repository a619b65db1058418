/*
 * Keeps inline pictures as BMP file bytes and decodes them only when they are drawn. Measuring
 * reads just the header, and LoadInto makes the same header check before it decodes. Comparison
 * and lookup work on the encoded bytes, so two pictures match only if their BMP files are
 * identical.
 */
#include "text/sgbitmap.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "text/colortype.h"
#include "text/sgcolor.h"
#include "text/signpalette.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstdlib>

namespace sg {
namespace {

// Pages are at most this many pixels a side; a larger picture cannot be meant.
constexpr int kMaxPictureSide = 8192;

// Gives 0 when fewer than four bytes are left, which PictureSize then treats as an empty side.
int32_t i32At(const QByteArray &bytes, qsizetype offset)
{
    if (offset + 4 > bytes.size())
        return 0;
    TByteReader reader(QByteArrayView(bytes).sliced(offset, 4));
    return reader.i32();
}

} // namespace

TSGBitmap::TSGBitmap(const QImage &picture) : Bytes(BmpFileOf(picture)) {}

QByteArray TSGBitmap::BmpFileOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    writer.write(picture);
    return bytes;
}

bool TSGBitmap::Equals(const TSGObject &other) const
{
    // An object of another type casts to null and so compares unequal.
    const auto *bitmap = dynamic_cast<const TSGBitmap *>(&other);
    return bitmap && Equals(*bitmap);
}

QSize TSGBitmap::PictureSize() const
{
    // 26 bytes reach just past the height, which takes 4 bytes at offset 22.
    if (Bytes.size() < 26 || !Bytes.startsWith("BM"))
        return {0, 0};
    // Both sides are held in 64 bits, because the lowest 32-bit height, -2147483648, has no
    // positive 32-bit counterpart.
    const int64_t width = i32At(Bytes, 18);
    // A negative height is a picture stored top row first.
    const int64_t height = std::abs(int64_t(i32At(Bytes, 22)));
    if (width <= 0 || width > kMaxPictureSide || height <= 0 || height > kMaxPictureSide)
        return {0, 0};
    return {int(width), int(height)};
}

bool TSGBitmap::LoadInto(QImage &picture) const
{
    // Refuses an oversized picture before the decoder allocates memory for it.
    if (PictureSize().isEmpty())
        return false;
    QByteArray bytes = Bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // Decoded into a local, so the caller's picture stays as it was on failure.
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return false;
    if (PictureDepth(SignColorType()) == 8)
        decoded = ToSignPalette(decoded);
    picture = decoded.convertToFormat(QImage::Format_RGB32);
    return true;
}

void TSGBitmap::SaveToStream(TByteWriter &stream) const
{
    stream.u32(0);
    stream.u32(uint32_t(Bytes.size()));
    stream.bytes(Bytes);
}

void TSGBitmap::LoadFromStream(TByteReader &stream)
{
    // The extension is not kept, so a picture that is loaded and saved again loses it.
    stream.skip(stream.checkedCount(stream.u32(), stream.remaining()));
    const qsizetype count = stream.checkedCount(stream.u32(), stream.remaining());
    // Copies the view, so the bytes outlive the stream's data.
    Bytes = stream.bytes(count).toByteArray();
}

int TSGBitmapList::IndexOf(const QImage &picture) const
{
    // Encoded once here; Matches would encode the picture again for every entry.
    const QByteArray bytes = TSGBitmap::BmpFileOf(picture);
    for (qsizetype i = 0; i < Count(); ++i) {
        if (Items(i).Bytes == bytes)
            return int(i);
    }
    return -1;
}

void TSGBitmapList::Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                            int index) const
{
    // The base runs first so that the picture's own sizes replace its values for the requested
    // flags.
    TSGObjectList::Measure(flags, dc, metrics, index);
    const QSize size = Items(index).PictureSize();
    if (flags & (mfAdvance | mfABC))
        metrics.advance = size.width();
    if (flags & mfABC)
        metrics.B = size.width();
    if (flags & (mfHeight | mfVertical))
        metrics.height = size.height();
}

void TSGBitmapList::Draw(QPainter &dc, const TGlyphMeasurer &, int x, const TSGGlyphMetrics &,
                         int index, int y)
{
    QImage picture;
    // Bytes that cannot be decoded draw nothing.
    if (!Items(index).LoadInto(picture))
        return;
    // Works on the decoded copy; the stored bytes stay unchanged.
    if (Color && Color->Invert)
        picture.invertPixels();
    dc.drawImage(x, y, picture);
}

} // namespace sg
