#pragma once

#include <QFont>
#include <QString>

namespace sg {

// Sign fonts hold their glyphs at 8-bit codes; their face names begin with "CST".
bool IsSignFont(const QString &faceName);
bool IsSignFont(const QFont &font);

// The 8-bit code of a character in a sign font: itself below 128, else 128 + its place in
// the sign fonts' code table, 127 when the table lacks it.
int SignFontCode(QChar character);

// The text that draws the 8-bit code through the program's code page, as the font's 8-bit
// character functions would.
QString SignFontCodeText(int code);

// The character as it is measured and drawn in the font.
QString GlyphTextFor(const QFont &font, QChar character);

} // namespace sg
