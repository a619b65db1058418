/*
 * Resolves a colour kind into codes and paints characters with them. SetKind stores the codes;
 * ForeColor turns the foreground into a plain colour or, for a patterned effect, -1, which sends
 * PaintGlyph to compose a pattern in the glyph's shape. PaintGlyphRotated runs PaintGlyph on a
 * scratch image, then turns and scales the result. CycleIndex is shared state: asking for the
 * colour can advance it, so the number and order of calls affect what is painted.
 */
#include "text/sgcolor.h"

#include "text/colorkinds.h"
#include "text/colortype.h"
#include "text/effectpatterns.h"
#include "text/fontmeasurer.h"
#include "text/glyphcache.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace sg {
namespace {

// XOR with this flips all three colour channels.
constexpr TColorValue kComplement = 0xFFFFFF;

// Draws the character with the cell's top-left at (x, y) in a plain colour, no background.
void drawCharacter(QPainter &p, int x, int y, int ascent, QChar character, QRgb rgb)
{
    // DrawCharacter takes the baseline, hence the ascent added to the cell's top.
    GlyphTableFor(p.font())->DrawCharacter(p, x, y + ascent, character, rgb);
}

} // namespace

void TSGColor::SetKind(int kind, bool invert)
{
    SetKind(kind, invert, SignColorType());
}

void TSGColor::SetKind(int kind, bool invert, int colorType)
{
    Invert = invert;
    if (kind == kCustomColorKind) {
        // Masked so that a stored pair can never pose as a palette or effect code.
        ForeCode = CustomFore & 0xFFFFFF;
        BackCode = CustomBack & 0xFFFFFF;
        return;
    }
    const TColorKindCodes codes = ColorKindCodes(AdaptColorKind(kind, colorType));
    ForeCode = codes.fore;
    // A kind without a background code of its own takes Background, masked for the same reason as
    // the custom pair.
    BackCode = codes.back.value_or(Background & 0xFFFFFF);
}

int TSGColor::ForeColor()
{
    if (IsPaletteCode(ForeCode))
        return int(PaletteColorValue(int(ForeCode - kPaletteCodeBase)));
    if (IsEffectCode(ForeCode)) {
        // Effect 5 gives each character one plain colour; the other effects have no single colour
        // and return -1.
        if (EffectOf(ForeCode) != 5)
            return -1;
        // The low byte is red, so these are yellow, green and red.
        static constexpr std::array<TColorValue, 3> perCharacter = {0x00FFFF, 0x00FF00, 0x0000FF};
        // C++ keeps the sign in %, so 3 is added: an index of -1 becomes 2 and stays inside the
        // table.
        const TColorValue rgb = perCharacter[size_t(((CycleIndex % 3) + 3) % 3)];
        NextCycle();
        return int(rgb);
    }
    return int(ForeCode & 0xFFFFFF);
}

TColorValue TSGColor::BackColor() const
{
    // Effects get a black background even when inverted.
    if (IsEffectCode(ForeCode))
        return 0;
    TColorValue rgb = 0;
    if (IsPaletteCode(BackCode)) {
        switch (int(BackCode - kPaletteCodeBase)) {
        case pcRed:
            rgb = 0x0000FF;
            break;
        case pcGreen:
            rgb = 0x00FF00;
            break;
        case pcYellow:
            rgb = 0x00FFFF;
            break;
        // Any other palette code leaves the background black.
        default:
            break;
        }
    } else {
        rgb = BackCode & 0xFFFFFF;
    }
    // Inverted yellow, 0x00FFFF, becomes 0xFF0000, blue.
    return Invert ? rgb ^ kComplement : rgb;
}

void TSGColor::NextCycle()
{
    CycleIndex = NextCycleIndex(CycleIndex);
}

void TSGColor::PaintGlyph(QPainter &dc, int x, const TSGGlyphMetrics &metrics, QChar character,
                          int y)
{
    // Asked once and kept, because a second call could already return the next character's colour.
    const int fore = ForeColor();
    if (fore >= 0) {
        const TColorValue rgb = Invert ? TColorValue(fore) ^ kComplement : TColorValue(fore);
        drawCharacter(dc, x, y, metrics.ascent, character, ToQRgb(rgb));
        return;
    }
    // The scratch images cover only the ink width B, so a character without ink paints nothing
    // here.
    const int w = metrics.B;
    const int h = metrics.height;
    if (w <= 0 || h <= 0)
        return;
    QImage pattern(w, h, QImage::Format_RGB32);
    pattern.fill(Qt::black);
    PaintEffectPattern(pattern, EffectOf(ForeCode), Invert, metrics.descent, CycleIndex);

    // Black ink on white serves as a mask twice: to cut the pattern and to clear the target.
    QImage glyph(w, h, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    {
        QPainter gp(&glyph);
        gp.setFont(dc.font());
        // Shifted left by A, so the ink starts in column 0 of the scratch image.
        drawCharacter(gp, -metrics.A, 0, metrics.ascent, character, qRgb(0, 0, 0));
    }
    // The pattern kept only where the glyph has ink.
    for (int row = 0; row < h; ++row) {
        auto *p = reinterpret_cast<QRgb *>(pattern.scanLine(row));
        const auto *g = reinterpret_cast<const QRgb *>(glyph.constScanLine(row));
        // White ground inverts to 0 and clears the pattern, black ink inverts to all ones and
        // keeps it. The alpha bits are lost in this and set again.
        for (int col = 0; col < w; ++col)
            p[col] = 0xFF000000u | (p[col] & ~g[col]);
    }
    dc.save();
    // AND with the mask blackens the target under the ink and leaves the rest; OR then lays the
    // pattern there. Without the first step the old pixels would mix into the pattern.
    dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    dc.drawImage(x + metrics.A, y, glyph);
    dc.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    dc.drawImage(x + metrics.A, y, pattern);
    dc.restore();
}

void TSGColor::PaintGlyphRotated(QPainter &canvas, int x, const TSGGlyphMetrics &metrics,
                                 QChar character, int lineHeight, int y)
{
    const int cellWidth = metrics.advance;
    const int cellHeight = metrics.height;
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    // The glyph is painted upright in its own cell first; painting it straight into the
    // turned cell would cut it to that cell's shape.
    const TSGGlyphMetrics upright = TFontMeasurer(canvas.font()).CharMetrics(character);
    if (upright.advance <= 0 || upright.height <= 0)
        return;
    // Also the colour the trimming below compares with to find empty columns.
    const QRgb blank = ToQRgb(BackColor());
    QImage source(upright.advance, upright.height, QImage::Format_RGB32);
    source.fill(blank);
    {
        QPainter p(&source);
        p.setFont(canvas.font());
        PaintGlyph(p, 0, upright, character, 0);
    }
    // A quarter turn anticlockwise: (sx, sy) goes to (sy, W - 1 - sx).
    const int w = source.width();
    const int h = source.height();
    // Width and height swap: a 3 by 5 source gives a 5 by 3 image, with its pixel (0, 0) at (0,
    // 2).
    QImage turned(h, w, QImage::Format_RGB32);
    for (int sy = 0; sy < h; ++sy) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        for (int sx = 0; sx < w; ++sx)
            reinterpret_cast<QRgb *>(turned.scanLine(w - 1 - sx))[sy] = line[sx];
    }
    // Counts the columns at the left that are blank from top to bottom and stops at the first with
    // ink.
    int blankColumns = 0;
    for (bool isBlank = true; isBlank && blankColumns < turned.width();) {
        for (int row = 0; row < turned.height() && isBlank; ++row)
            isBlank = turned.pixel(blankColumns, row) == blank;
        if (isBlank)
            ++blankColumns;
    }
    // Leaves one blank column before the ink: 4 blank columns of 16 trim 3 and keep 13. An
    // entirely blank image keeps its last column, so the copy is never empty.
    const int trim = std::min(std::max(blankColumns - 1, 0), turned.width() - 1);
    const QImage kept = turned.copy(trim, 0, turned.width() - trim, turned.height());
    // Centred in the line height and stretched to the caller's cell. The fast transformation picks
    // existing pixels, so no blended colours appear.
    canvas.drawImage(
        x, y + (lineHeight - cellHeight) / 2,
        kept.scaled(cellWidth, cellHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace sg
