#pragma once

#include "text/glyphmetrics.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRgb>

#include <array>
#include <memory>

class QPainter;

namespace sg {

// What the glyph layer knows of one font: the metrics of its characters, taken from the ink
// of each glyph as Qt renders it (the bearings Qt reports may be off by a pixel for hinted,
// aliased glyphs), and each glyph's ink as a picture, drawn by copying it. Rendering once per
// (font, character) and copying afterwards gives the same pixels as drawing the text each time.
// Sign fonts are rendered through their 8-bit codes.
class TGlyphTable {
public:
    // font is the font as asked for; glyphs are rendered in SignRenderFont(font).
    explicit TGlyphTable(const QFont &font);
    TGlyphTable(const TGlyphTable &) = delete;
    TGlyphTable &operator=(const TGlyphTable &) = delete;

    const QFont &RenderFont() const { return m_font; }
    // The font's height, ascent and descent (widths 0).
    const TSGGlyphMetrics &FontMetrics() const { return m_fontMetrics; }
    int ExternalLeading() const { return m_leading; }

    // advance, A, B, C of the character with the font's height, ascent and descent. A glyph
    // without ink has A = B = 0 and C = advance.
    const TSGGlyphMetrics &CharMetrics(QChar character);
    // Draws the character in a plain colour, its pen position at x and its baseline at y.
    void DrawCharacter(QPainter &painter, int x, int baseline, QChar character, QRgb rgb);

private:
    struct TGlyph {
        TSGGlyphMetrics metrics;
        QImage ink;       // white ink on transparent, cut to the ink box
        QPoint inkOffset; // the ink box's top-left from the pen position at the baseline
        QHash<QRgb, QImage> tinted;
    };
    TGlyph &Glyph(QChar character);
    TGlyph Render(QChar character) const;

    QFont m_font;
    TSGGlyphMetrics m_fontMetrics;
    int m_leading = 0;
    std::array<std::unique_ptr<TGlyph>, 256> m_latin;
    QHash<char16_t, std::shared_ptr<TGlyph>> m_others;
};

// The table of a font for the calling thread, made on first use. A table is used only on the
// thread that got it.
std::shared_ptr<TGlyphTable> GlyphTableFor(const QFont &font);
// Forgets every table of the calling thread: after fonts were installed or removed the same
// name may stand for other glyphs.
void ClearGlyphCache();

} // namespace sg
