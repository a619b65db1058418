#pragma once

#include "text/glyphprovider.h"
#include "text/sgfont.h"

#include <map>
#include <memory>

// Glyphs of known metrics for layout tests. A font of size s has ascent s and descent s / 3
// (size 12: 12 + 4 = 16 high). Characters are 6 wide with 1 pixel after the ink, "W" 8, "i" 3;
// a space is 4 wide without ink (all of it C), as the desktop glyph layer measures blank glyphs.
class TFakeFace final : public sg::TGlyphFace {
public:
    TFakeFace(const QString &name, int size) : m_name(name), m_size(size) {}

    sg::TSGGlyphMetrics CharMetrics(QChar c) const override
    {
        sg::TSGGlyphMetrics m = FontMetrics();
        if (c == u' ') {
            m.advance = 4;
            m.C = 4;
            return m;
        }
        m.advance = c == u'W' ? 8 : c == u'i' ? 3 : 6;
        m.A = 0;
        m.C = 1;
        m.B = m.advance - 1;
        return m;
    }
    sg::TSGGlyphMetrics FontMetrics() const override
    {
        sg::TSGGlyphMetrics m;
        m.ascent = m_size;
        m.descent = m_size / 3;
        m.height = m.ascent + m.descent;
        return m;
    }
    QFont PaintFont() const override
    {
        QFont font(m_name);
        font.setPixelSize(m_size);
        return font;
    }
    int ExternalLeading() const override { return 1; }

private:
    QString m_name;
    int m_size;
};

class TFakeGlyphProvider final : public sg::TGlyphProvider {
public:
    const sg::TGlyphFace &Face(const sg::TSGFont &font) override
    {
        auto &face = m_faces[{font.Name, font.Size}];
        if (!face)
            face = std::make_unique<TFakeFace>(font.Name, font.Size);
        return *face;
    }

private:
    std::map<std::pair<QString, int>, std::unique_ptr<TFakeFace>> m_faces;
};
