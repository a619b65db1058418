#include "text/sgcolor.h"

#include "text/colorkinds.h"
#include "text/colortype.h"
#include "text/effectpatterns.h"
#include "text/signfontcodes.h"

#include <QPainter>

#include <array>

namespace sg {
namespace {

constexpr TColorValue kComplement = 0xFFFFFF;

QFont aliasedFont(const QFont &font)
{
    QFont f = font;
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    f.setKerning(false);
    return f;
}

// Draws the character with the cell's top-left at (x, y) in a plain colour, no background.
void drawCharacter(QPainter &p, int x, int y, int ascent, QChar character, QRgb rgb)
{
    p.save();
    p.setFont(aliasedFont(p.font()));
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor::fromRgb(rgb));
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(x, y + ascent, GlyphTextFor(p.font(), character));
    p.restore();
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
    BackCode = codes.back.value_or(Background & 0xFFFFFF);
}

int TSGColor::ForeColor()
{
    if (IsPaletteCode(ForeCode))
        return int(PaletteColorValue(int(ForeCode - kPaletteCodeBase)));
    if (IsEffectCode(ForeCode)) {
        if (EffectOf(ForeCode) != 5)
            return -1;
        static constexpr std::array<TColorValue, 3> perCharacter = {0x00FFFF, 0x00FF00, 0x0000FF};
        const TColorValue rgb = perCharacter[size_t(((CycleIndex % 3) + 3) % 3)];
        NextCycle();
        return int(rgb);
    }
    return int(ForeCode & 0xFFFFFF);
}

TColorValue TSGColor::BackColor() const
{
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
        default:
            break;
        }
    } else {
        rgb = BackCode & 0xFFFFFF;
    }
    return Invert ? rgb ^ kComplement : rgb;
}

void TSGColor::NextCycle()
{
    CycleIndex = NextCycleIndex(CycleIndex);
}

void TSGColor::PaintGlyph(QPainter &dc, int x, const TSGGlyphMetrics &metrics, QChar character,
                          int y)
{
    const int fore = ForeColor();
    if (fore >= 0) {
        const TColorValue rgb = Invert ? TColorValue(fore) ^ kComplement : TColorValue(fore);
        drawCharacter(dc, x, y, metrics.ascent, character, ToQRgb(rgb));
        return;
    }
    const int w = metrics.B;
    const int h = metrics.height;
    if (w <= 0 || h <= 0)
        return;
    QImage pattern(w, h, QImage::Format_RGB32);
    pattern.fill(Qt::black);
    PaintEffectPattern(pattern, EffectOf(ForeCode), Invert, metrics.descent, CycleIndex);

    QImage glyph(w, h, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    {
        QPainter gp(&glyph);
        gp.setFont(dc.font());
        drawCharacter(gp, -metrics.A, 0, metrics.ascent, character, qRgb(0, 0, 0));
    }
    // The pattern kept only where the glyph has ink.
    for (int row = 0; row < h; ++row) {
        auto *p = reinterpret_cast<QRgb *>(pattern.scanLine(row));
        const auto *g = reinterpret_cast<const QRgb *>(glyph.constScanLine(row));
        for (int col = 0; col < w; ++col)
            p[col] = 0xFF000000u | (p[col] & ~g[col]);
    }
    dc.save();
    dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    dc.drawImage(x + metrics.A, y, glyph);
    dc.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    dc.drawImage(x + metrics.A, y, pattern);
    dc.restore();
}

void TSGColor::PaintGlyphRotated(QPainter &canvas, int x, const TSGGlyphMetrics &metrics,
                                 QChar character, int lineHeight, int y)
{
    const int advance = metrics.advance;
    const int height = metrics.height;
    if (advance <= 0 || height <= 0)
        return;
    const QRgb blank = ToQRgb(BackColor());
    QImage upright(height, advance, QImage::Format_RGB32);
    upright.fill(blank);
    {
        QPainter p(&upright);
        p.setFont(canvas.font());
        PaintGlyph(p, 0, metrics, character, 0);
    }
    // A quarter turn anticlockwise: (sx, sy) goes to (sy, W - 1 - sx).
    QImage turned(advance, height, QImage::Format_RGB32);
    for (int sy = 0; sy < advance; ++sy) {
        const auto *line = reinterpret_cast<const QRgb *>(upright.constScanLine(sy));
        for (int sx = 0; sx < height; ++sx)
            reinterpret_cast<QRgb *>(turned.scanLine(height - 1 - sx))[sy] = line[sx];
    }
    int blankColumns = 0;
    for (; blankColumns < advance; ++blankColumns) {
        bool isBlank = true;
        for (int row = 0; row < height && isBlank; ++row)
            isBlank =
                reinterpret_cast<const QRgb *>(turned.constScanLine(row))[blankColumns] == blank;
        if (!isBlank)
            break;
    }
    const int trim = blankColumns > 1 ? blankColumns - 1 : 0;
    const QImage kept = turned.copy(trim, 0, advance - trim, height);
    const QImage stretched =
        kept.scaled(advance, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    canvas.drawImage(x, y + (lineHeight - height) / 2, stretched);
}

} // namespace sg
