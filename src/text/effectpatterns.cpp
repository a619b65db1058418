/*
 * Paints the colour patterns that fill a box, as bands, columns, lines, diagonals or repeated 8 x
 * 8 tiles. PaintEffectPattern chooses the painter by effect number. Most painters take their
 * colours from a cycle position owned by the caller: some effects reset it for each box, others go
 * on from where the last box ended, so the order of calls can change the colours. The painters
 * write QRgb values straight into the scan lines, which is why the box has to be a 32-bit image.
 */
#include "text/effectpatterns.h"

#include <algorithm>
#include <array>

namespace sg {
namespace {

// The mask leaves the alpha byte alone, so opaque red 0xFFFF0000 becomes opaque cyan 0xFF00FFFF.
QRgb complementIf(QRgb rgb, bool invert)
{
    return invert ? (rgb ^ 0x00FFFFFFu) : rgb;
}

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kYellow = 0xFFFFFF00u;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kCyan = 0xFF00FFFFu;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kMagenta = 0xFFFF00FFu;

void fillRows(QImage &box, int top, int bottom, QRgb rgb)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, box.height());
    for (int y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(box.scanLine(y)), box.width(), rgb);
}

// After clamping, left must not lie beyond right, or std::fill would run past the line. The
// callers ensure this by passing a left below the box width.
void fillColumns(QImage &box, int left, int right, QRgb rgb)
{
    left = std::max(left, 0);
    right = std::min(right, box.width());
    for (int y = 0; y < box.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(box.scanLine(y));
        std::fill(line + left, line + right, rgb);
    }
}

// Two outer bands of the descent's height enclose three that share the rest, any remainder going
// to the upper ones. Height 20 and descent 3 leave 14, split into 5, 5 and 4, so the bands start
// at 0, 3, 8, 13 and 17.
void paintBands(QImage &box, int descent, bool invert, int32_t &cycle)
{
    const int h = box.height();
    const int d = descent;
    const int a = h - 2 * d;
    const int t = a / 3;
    const int u = a / 3 + (a % 3 != 0 ? 1 : 0);
    const std::array<std::pair<int, int>, 5> bands = {
        {{0, d}, {d, d + u}, {d + u, d + u + (a - u - t)}, {h - d - t, h - d}, {h - d, h}}};
    for (const auto &[top, bottom] : bands) {
        fillRows(box, top, bottom, PatternCycleColor(cycle, invert));
        // Advances for an empty band too, so a descent of 0 does not change the colours of the
        // inner bands.
        cycle = NextCycleIndex(cycle);
    }
}

void paintTile(QImage &box, const std::array<std::array<QRgb, 8>, 8> &tile, bool invert)
{
    for (int y = 0; y < box.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(box.scanLine(y));
        for (int x = 0; x < box.width(); ++x)
            line[x] = complementIf(tile[size_t(y % 8)][size_t(x % 8)], invert);
    }
}

void paintTwoColourTile(QImage &box, bool invert)
{
    static constexpr std::array<uint8_t, 8> rows = {0x3C, 0x1E, 0x0F, 0x3C, 0xF0, 0x3C, 0x0F, 0x0F};
    std::array<std::array<QRgb, 8>, 8> tile{};
    for (size_t y = 0; y < 8; ++y) {
        for (size_t x = 0; x < 8; ++x)
            tile[y][x] = (rows[y] & (0x80 >> x)) ? kRed : kGreen;
    }
    paintTile(box, tile, invert);
}

void paintThreeColourTile(QImage &box, bool invert)
{
    std::array<std::array<QRgb, 8>, 8> tile{};
    for (size_t x = 0; x < 8; ++x) {
        const bool even = x % 2 == 0;
        tile[0][x] = tile[1][x] = kGreen;
        // Rows 2 and 5 alternate the neighbouring colours pixel by pixel to soften the change
        // between them.
        tile[2][x] = even ? kGreen : kYellow;
        tile[3][x] = tile[4][x] = kYellow;
        tile[5][x] = even ? kYellow : kRed;
        tile[6][x] = tile[7][x] = kRed;
    }
    paintTile(box, tile, invert);
}

void paintDiagonals(QImage &box, bool invert, int32_t &cycle)
{
    const int w = box.width();
    const int h = box.height();
    // Pixels with the same x - y share a colour. Each box moves the cycle on by width + height
    // steps, including the first diagonal, which lies wholly outside; starting elsewhere would
    // shift the colours.
    for (int x0 = -h; x0 < w; ++x0) {
        const QRgb rgb = PatternCycleColor(cycle, invert);
        for (int k = 0; k < h; ++k) {
            const int x = x0 + k;
            if (x >= 0 && x < w)
                reinterpret_cast<QRgb *>(box.scanLine(k))[x] = rgb;
        }
        cycle = NextCycleIndex(cycle);
    }
}

void paintSixColourLines(QImage &box, bool invert, int32_t &cycle)
{
    static constexpr std::array<QRgb, 6> colours = {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta};
    // Starts at cyan and counts modulo 6, so the caller's position may be left at up to 5.
    // PatternCycleColor folds such a value into 0..2, and NextCycleIndex returns it to 0.
    cycle = 3;
    for (int y = 0; y < box.height(); ++y) {
        fillRows(box, y, y + 1, complementIf(colours[size_t(cycle)], invert));
        cycle = (cycle + 1) % 6;
    }
}

} // namespace

QRgb PatternCycleColor(int32_t cycleIndex, bool invert)
{
    static constexpr std::array<QRgb, 3> colours = {kRed, kYellow, kGreen};
    // The second modulo keeps negative positions in range: -1 gives 2, which is green.
    const int32_t i = ((cycleIndex % 3) + 3) % 3;
    return complementIf(colours[size_t(i)], invert);
}

int32_t NextCycleIndex(int32_t cycleIndex)
{
    const int32_t next = cycleIndex + 1;
    return next >= 3 || next < 0 ? 0 : next;
}

void PaintEffectPattern(QImage &box, int effect, bool invert, int descent, int32_t &cycleIndex)
{
    switch (effect) {
    case 0:
        // Starting at 2 makes each box begin with green, or magenta when inverted, whatever was
        // painted before.
        cycleIndex = 2;
        paintBands(box, descent, invert, cycleIndex);
        break;
    case 1:
        cycleIndex = 2;
        for (int x = 0; x < box.width(); x += 3) {
            fillColumns(box, x, x + 3, PatternCycleColor(cycleIndex, invert));
            cycleIndex = NextCycleIndex(cycleIndex);
        }
        break;
    case 2:
        // Same bands as effect 0, but the cycle runs on from the previous box.
        paintBands(box, descent, invert, cycleIndex);
        break;
    case 3:
        cycleIndex = 2;
        for (int y = 0; y < box.height(); ++y) {
            fillRows(box, y, y + 1, PatternCycleColor(cycleIndex, invert));
            cycleIndex = NextCycleIndex(cycleIndex);
        }
        break;
    case 4:
        for (int x = 0; x < box.width(); ++x) {
            fillColumns(box, x, x + 1, PatternCycleColor(cycleIndex, invert));
            cycleIndex = NextCycleIndex(cycleIndex);
        }
        break;
    case 6:
        paintTwoColourTile(box, invert);
        break;
    case 7:
        paintDiagonals(box, invert, cycleIndex);
        break;
    case 8:
        paintThreeColourTile(box, invert);
        break;
    case 9:
        paintSixColourLines(box, invert, cycleIndex);
        break;
    default:
        break;
    }
}

} // namespace sg
