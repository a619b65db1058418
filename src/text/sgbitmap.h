#pragma once

#include "text/sgobjectlist.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace sg {

// An inline picture held as the bytes of a complete BMP file.
class TSGBitmap final : public TSGObject {
public:
    QByteArray Bytes;

    TSGBitmap() = default;
    explicit TSGBitmap(const QImage &picture);
    // The BMP file image of a picture.
    static QByteArray BmpFileOf(const QImage &picture);

    void Assign(const TSGBitmap &other) { *this = other; }
    bool Equals(const TSGBitmap &other) const { return Bytes == other.Bytes; }
    bool Equals(const TSGObject &other) const override;
    bool Matches(const QImage &picture) const { return Bytes == BmpFileOf(picture); }

    // The picture size from the BMP info header; empty when the header is missing or claims
    // more than a page can hold.
    QSize PictureSize() const;
    // Decodes the bytes (32-bit; in the sign palette's colours where the sign colour type
    // paints at 8 bits). False, leaving picture alone, when they are not a picture.
    bool LoadInto(QImage &picture) const;

    // A 32-bit extension length (written 0, skipped on reading), the byte count, the bytes.
    void SaveToStream(TByteWriter &stream) const override;
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override { return std::make_unique<TSGBitmap>(*this); }
    static qsizetype MinStreamBytes(int32_t) { return 8; }
};

// The document's inline pictures.
class TSGBitmapList final : public TSGObjectListOf<TSGBitmap> {
public:
    using TSGObjectList::IndexOf;
    // The first entry holding the picture's BMP file image, or -1.
    int IndexOf(const QImage &picture) const;

    // Width and height from the picture's header; no bearings, no descent.
    void Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                 int index) const override;
    // Copies the picture to (x, y), inverted when the painter shows a selection.
    void Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x, const TSGGlyphMetrics &metrics,
              int index, int y) override;
};

} // namespace sg
