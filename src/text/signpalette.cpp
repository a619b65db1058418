/*
 * Builds the fixed 256-colour palette once, on first use, and matches colours to it by squared RGB
 * distance. ToSignPalette runs the match for a whole picture and remembers the answer for each
 * distinct colour, so the linear search is not repeated per pixel.
 */
#include "text/signpalette.h"

#include <QHash>

#include <array>

namespace sg {
namespace {

constexpr std::array<int, 8> kLevels = {0, 0x3F, 0x5F, 0x7F, 0x9F, 0xBF, 0xDF, 0xFF};

QList<QRgb> buildPalette()
{
    QList<QRgb> palette;
    palette.reserve(256);
    for (int code = 0; code < 8; ++code)
        palette.append(qRgb(code & 1 ? 255 : 0, code & 2 ? 255 : 0, code & 4 ? 255 : 0));
    for (int g : kLevels) {
        for (int r : kLevels)
            palette.append(qRgb(r, g, 0));
    }
    // Blue starts at level 1 because the loop above covered blue 0. The 72 entries so far leave
    // 184: two full blue levels of 64, then 56 of the third, which ends at green 0xDF. The size
    // tests stop the list at exactly 256.
    for (size_t b = 1; b < kLevels.size() && palette.size() < 256; ++b) {
        for (size_t g = 0; g < kLevels.size() && palette.size() < 256; ++g) {
            for (size_t r = 0; r < kLevels.size() && palette.size() < 256; ++r)
                palette.append(qRgb(kLevels[r], kLevels[g], kLevels[b]));
        }
    }
    return palette;
}

int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

const QList<QRgb> &SignPalette()
{
    static const QList<QRgb> palette = buildPalette();
    return palette;
}

int NearestSignPaletteIndex(QRgb rgb)
{
    const QList<QRgb> &palette = SignPalette();
    int best = 0;
    int bestDistance = distance(rgb, palette[0]);
    // An exact match ends the search. Black occurs at entries 0 and 8, and the strict comparison
    // keeps 0.
    for (int i = 1; i < palette.size() && bestDistance > 0; ++i) {
        const int d = distance(rgb, palette[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

QImage ToSignPalette(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage out(source.size(), QImage::Format_Indexed8);
    out.setColorTable(SignPalette());
    QHash<QRgb, uchar> known;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *line = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb rgb = in[x] | 0xFF000000u;
            auto it = known.constFind(rgb);
            if (it == known.constEnd())
                it = known.insert(rgb, uchar(NearestSignPaletteIndex(rgb)));
            line[x] = *it;
        }
    }
    return out;
}

} // namespace sg
