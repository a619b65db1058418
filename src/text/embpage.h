#pragma once

#include "text/colorvalue.h"
#include "text/sgdecounter.h"
#include "text/sgtempformat.h"
#include "text/sgtimeformat.h"

#include <QByteArray>
#include <QFont>
#include <QImage>

#include <variant>
#include <vector>

namespace sg {

// A live field as the page layout placed it: what the renderer of the page file needs.
struct TEmbFieldSource {
    std::variant<TSGTimeFormat, TSGTempFormat, TSGDecounter> Object;
    int X = 0; // the left edge of the field's cell on the page
    int LineTop = 0;
    int LineAscent = 0;
    QFont Font; // the field's font as the page paints it
    int ColorKind = 0;
    TColorValue CustomFore = 0x0000FF; // the pair of kind 26
    TColorValue CustomBack = 0;
};

// One pre-rendered glyph of a field: B pixels wide and the font's height high.
struct TEmbGlyph {
    uint8_t Code = 0;
    int Advance = 0;
    int A = 0;
    int B = 0;
    int C = 0;
    QImage Picture;
};

// The record of one live field in a page file.
struct TEmbField {
    TColorValue Background = 0; // the glyphs' background as the sign shows it
    QByteArray Tag;             // "TIME", "TMPR" or "DECN"
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    QByteArray CodeString;
    int FontHeight = 0;
    int Ascent = 0;
    int Descent = 0;
    std::vector<TEmbGlyph> Glyphs;
    int CharSpace = 0;
};

// A page as the sign gets it: its picture with the live fields left as background, and the
// fields for the sign to draw. Built on the user-interface thread (the fonts live there);
// turned into the page file's bytes on any thread.
struct TEmbPage {
    QImage Picture;
    TColorValue Background = 0; // the page background, as chosen
    bool HasBackgroundPicture = false;
    std::vector<TEmbField> Fields; // in reading order
};

} // namespace sg
