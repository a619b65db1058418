/*
 * Turns characters into the 8-bit glyph codes of the sign fonts and those codes back into text
 * that can be drawn. GlyphTextFor joins the two steps: in a sign font a character goes to its
 * code, and that one byte is decoded through the program's code page; in other fonts the character
 * passes through unchanged.
 */
#include "text/signfontcodes.h"

#include "base/codepage.h"

#include <array>

namespace sg {
namespace {

// Upper half of the sign fonts' code table; entries 43 and 57 are placeholders that no typed
// character reaches.
constexpr std::array<char16_t, 67> kUpperCodes = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00B0, 0x00A1, 0x0001, 0x00F8, 0x00D8, 0x0107, 0x0106,
    0x010D, 0x010C, 0x0111, 0x0110, 0x0160, 0x017E, 0x017D, 0x00DF, 0x0161, 0x0002, 0x00C1, 0x00C0,
    0x00C3, 0x00E3, 0x00CA, 0x00CD, 0x00D5, 0x00F5, 0x20AC};

} // namespace

bool IsSignFont(const QString &faceName)
{
    return faceName.startsWith(QLatin1String("CST"), Qt::CaseInsensitive);
}

bool IsSignFont(const QFont &font)
{
    return IsSignFont(font.family());
}

int SignFontCode(QChar character)
{
    const char16_t unit = character.unicode();
    if (unit < 128)
        return unit;
    // The place in the table is the code less 128: 0x00E9 stands at index 2 and gives 130.
    // Reordering entries would change which glyphs are drawn.
    for (size_t i = 0; i < kUpperCodes.size(); ++i) {
        if (kUpperCodes[i] == unit)
            return 128 + int(i);
    }
    return 127;
}

QString SignFontCodeText(int code)
{
    const char byte = char(code & 0xFF);
    return TCodePage::decode(QByteArrayView(&byte, 1));
}

QString GlyphTextFor(const QFont &font, QChar character)
{
    return IsSignFont(font) ? SignFontCodeText(SignFontCode(character)) : QString(character);
}

} // namespace sg
