/*
 * Turns a finished TEmbPage into the bytes of a page file. EmbFileBytes writes an uncompressed
 * header and appends the deflated result of EmbBody, which lays down the page picture, the page
 * background, one writeField record per live field and a closing tag. Pictures pass through
 * storablePicture before they are encoded, so their pixels agree with the 16-bit sizes the format
 * has room for.
 */
#include "text/embfile.h"

#include "base/bytewriter.h"
#include "text/rawdeflate.h"
#include "text/signbitmap.h"

#include <algorithm>

namespace sg {
namespace {

// The literal is split because a hex escape takes in the hex digits that follow it: joined, \x8B
// would swallow the E. The length is 1 + 3 + 4 = 8 bytes.
constexpr QByteArrayView kMagic("\x8B"
                                "EMB\r\n\x1A\n",
                                8);
constexpr int kMaxU16 = 0xFFFF;

uint16_t clampedU16(int value)
{
    return uint16_t(std::clamp(value, 0, kMaxU16));
}

QImage storablePicture(const QImage &picture)
{
    if (picture.width() <= kMaxU16 && picture.height() <= kMaxU16)
        return picture;
    return picture.copy(0, 0, std::min(picture.width(), kMaxU16),
                        std::min(picture.height(), kMaxU16));
}

void writeField(TByteWriter &out, const TEmbField &field, int colorType)
{
    out.bytes("bKGD");
    out.u32(field.Background);
    // Pads or cuts the tag to exactly four bytes, so the fields after it keep their offsets.
    out.bytes(field.Tag.leftJustified(4, ' ', true));
    out.u16(clampedU16(field.Left));
    out.u16(clampedU16(field.Top));
    out.u16(clampedU16(field.Width));
    out.u16(clampedU16(field.Height));
    // The code string is raw bytes (codes from 128 up are glyph numbers, not characters).
    const QByteArrayView code =
        QByteArrayView(field.CodeString).first(std::min<qsizetype>(field.CodeString.size(), 255));
    // The length has one byte, hence the cut above: a 300-byte string is stored as its first 255
    // bytes.
    out.u8(uint8_t(code.size()));
    out.bytes(code);
    out.u32(uint32_t(field.Glyphs.size()));
    out.u16(clampedU16(field.FontHeight));
    out.u16(clampedU16(field.Ascent));
    out.u16(clampedU16(field.Descent));
    out.u16(0);
    for (const TEmbGlyph &glyph : field.Glyphs) {
        out.u32(glyph.Code);
        out.u16(clampedU16(glyph.Advance));
        out.u16(clampedU16(glyph.A));
        out.u16(clampedU16(glyph.B));
        out.u16(clampedU16(glyph.C));
        out.bytes(EncodeSignBitmap(storablePicture(glyph.Picture), colorType));
    }
    out.u16(clampedU16(field.CharSpace));
}

} // namespace

QByteArray EmbBody(const TEmbPage &page, int colorType)
{
    // Cut before the sizes are written, so the plain 16-bit casts below cannot wrap.
    const QImage picture = storablePicture(page.Picture);
    QByteArray body;
    TByteWriter out(body);
    out.bytes("BTMP");
    out.u32(0);
    out.u16(uint16_t(picture.width()));
    out.u16(uint16_t(picture.height()));
    out.bytes(EncodeSignBitmap(picture, colorType));
    out.bytes("bKGD");
    out.u32(page.Background);
    for (const TEmbField &field : page.Fields)
        writeField(out, field, colorType);
    out.bytes("FEND");
    return body;
}

QByteArray EmbFileBytes(const TEmbPage &page, int colorType)
{
    const QImage &picture = page.Picture;
    QByteArray file;
    TByteWriter out(file);
    out.bytes(kMagic);
    out.u32(kEmbFormatVersion);
    // The header gets the same size as the body: clamping a width of 70000 gives 65535, just what
    // storablePicture cuts it to.
    out.u16(clampedU16(picture.width()));
    out.u16(clampedU16(picture.height()));
    out.u32(uint32_t(colorType));
    out.u32(page.HasBackgroundPicture ? 1 : 0);
    out.bytes(DeflateWithoutHeader(EmbBody(page, colorType)));
    return file;
}

QString PageFileName(int page)
{
    // Four is a minimum width: page 12 gives "0012.emb", page 12345 gives "12345.emb".
    return QStringLiteral("%1.emb").arg(page, 4, 10, QChar(u'0'));
}

} // namespace sg
