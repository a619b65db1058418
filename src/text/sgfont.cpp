/*
 * Converts a text font to and from a desktop QFont and to and from its stream record. styleOf and
 * pointSizeOf serve both the converting constructor and Matches, so a font built from a QFont
 * matches that same QFont.
 */
#include "text/sgfont.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg {
namespace {

uint8_t styleOf(const QFont &font)
{
    return uint8_t((font.bold() ? TSGFont::fsBold : 0) | (font.italic() ? TSGFont::fsItalic : 0) |
                   (font.underline() ? TSGFont::fsUnderline : 0) |
                   (font.strikeOut() ? TSGFont::fsStrikeOut : 0));
}

// Sizes are points at the fixed 96 DPI of the program's pictures.
int32_t pointSizeOf(const QFont &font)
{
    // A QFont sized in pixels reports a point size of -1, so its pixels are converted and rounded:
    // 13 px gives (936 + 48) / 96 = 10.
    if (font.pointSize() > 0)
        return font.pointSize();
    return font.pixelSize() > 0 ? (font.pixelSize() * 72 + 48) / 96 : 0;
}

} // namespace

TSGFont::TSGFont(const QFont &font)
    : Name(font.family()), Style(styleOf(font)), Size(pointSizeOf(font))
{
}

bool TSGFont::Equals(const TSGFont &other) const
{
    return Name == other.Name && Charset == other.Charset && Style == other.Style &&
           Size == other.Size;
}

bool TSGFont::Equals(const TSGObject &other) const
{
    const auto *font = dynamic_cast<const TSGFont *>(&other);
    return font && Equals(*font);
}

void TSGFont::ApplyTo(QFont &font) const
{
    font.setFamily(Name);
    // Size 0 means no known size, and the target then keeps its own.
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
}

bool TSGFont::Matches(const QFont &font) const
{
    // Charset takes no part, since a QFont has none to compare.
    return Name == font.family() && (Style & 0x0F) == styleOf(font) && Size == pointSizeOf(font);
}

void TSGFont::SaveToStream(TByteWriter &stream) const
{
    stream.shortString(Name);
    stream.u8(Charset);
    stream.u8(Style);
    stream.i32(Size);
}

void TSGFont::LoadFromStream(TByteReader &stream)
{
    // Same field order as SaveToStream; a failure midway leaves the earlier fields already
    // changed.
    Name = stream.shortString();
    Charset = stream.u8();
    Style = stream.u8();
    Size = stream.i32();
}

} // namespace sg
