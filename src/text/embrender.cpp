/*
 * Builds the page file's record of a live field: its box, its code string and a small picture per
 * glyph. Render chooses tag, code and width by the type of object in the field, places the box
 * from the font's metrics, gives m_painter the field's colours and then paints the glyphs. One
 * measurer supplies widths, ascent and bearings, so box and pictures rest on the same numbers.
 * m_painter belongs to the renderer, not to the call, so its state outlives a single field.
 */
#include "text/embrender.h"

#include "text/countertext.h"
#include "text/embfields.h"
#include "text/fontmeasurer.h"
#include "text/sensortext.h"
#include "text/timetext.h"

#include <QPainter>

#include <algorithm>

namespace sg {
namespace {

// Joins several lambdas into one callable whose overloads std::visit chooses from by type. An
// alternative added to TEmbFieldSource::Object without a matching lambda stops the build.
template <class... Ts> struct TOverloaded : Ts... {
    using Ts::operator()...;
};
// Lets the base list be deduced from the lambdas, whose types cannot be written out.
template <class... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

} // namespace

TEmbFieldRenderer::TEmbFieldRenderer(int colorType, TColorValue pageBackground, int charSpace,
                                     QLocale systemLocale)
    : m_colorType(colorType), m_pageBackground(pageBackground), m_charSpace(charSpace),
      m_systemLocale(std::move(systemLocale))
{
}

TEmbField TEmbFieldRenderer::Render(const TEmbFieldSource &field)
{
    // The temporary measurer lives until the call returns, and the result keeps no reference to
    // it.
    return Render(field, TFontMeasurer(field.Font));
}

TEmbField TEmbFieldRenderer::Render(const TEmbFieldSource &field, const TGlyphMeasurer &measurer)
{
    TEmbField out;
    TEmbFieldCode code;
    std::visit(TOverloaded{
                   [&](const TSGTimeFormat &format) {
                       out.Tag = QByteArrayLiteral("TIME");
                       code = TimeFieldCode(format, m_systemLocale);
                       out.Width = TimeFieldWidth(format, measurer, m_charSpace, m_systemLocale);
                   },
                   [&](const TSGTempFormat &format) {
                       out.Tag = QByteArrayLiteral("TMPR");
                       code = SensorFieldCode(format);
                       out.Width = SensorFieldWidth(format, measurer, m_charSpace);
                   },
                   [&](const TSGDecounter &counter) {
                       out.Tag = QByteArrayLiteral("DECN");
                       code = CounterFieldCode(counter);
                       out.Width = CounterFieldWidth(counter, measurer, m_charSpace);
                   },
               },
               field.Object);
    // CharMetrics reports the font's height, ascent and descent with any character; the widths of
    // this one are not used.
    const TSGGlyphMetrics font = measurer.CharMetrics(u'H');
    out.Left = std::max(0, field.X);
    // Puts the field's baseline on the line's: with LineTop 10, LineAscent 20 and a font ascent of
    // 12 the top is 18, and 18 + 12 = 10 + 20.
    out.Top = field.LineTop + field.LineAscent - font.ascent;
    out.Height = font.height;
    out.CodeString = code.CodeString;
    out.FontHeight = font.height;
    out.Ascent = font.ascent;
    out.Descent = font.descent;
    out.CharSpace = m_charSpace;

    m_painter.Background = m_pageBackground;
    m_painter.CustomFore = field.CustomFore;
    m_painter.CustomBack = field.CustomBack;
    m_painter.SetKind(field.ColorKind, false, m_colorType);
    // Read back after the kind is set; the glyph pictures are filled with this same value, so they
    // match the record's background.
    out.Background = m_painter.BackColor();

    for (const TEmbGlyphText &glyph : code.Glyphs) {
        TEmbGlyph rendered;
        rendered.Code = glyph.Code;
        for (QChar ch : glyph.Text)
            rendered.Advance += measurer.CharMetrics(ch).advance;
        // Bearings are stored unsigned: ink beyond the cell is cut rather than the bearing
        // wrapped, and the picture is drawn with the bearings as stored.
        if (!glyph.Text.isEmpty()) {
            // Only the outer bearings count for a text of several characters; the gaps between
            // them are part of the picture.
            rendered.A = std::max(0, measurer.CharMetrics(glyph.Text.front()).A);
            rendered.C = std::max(0, measurer.CharMetrics(glyph.Text.back()).C);
        }
        // Advance 10 with bearings 1 and 2 leaves 7 pixels. A left bearing of -2 is held to 0, so
        // with C = 1 the picture is 9 wide and the two overhanging columns are lost.
        rendered.B = std::max(0, rendered.Advance - rendered.A - rendered.C);
        if (rendered.B > 0 && font.height > 0) {
            rendered.Picture = QImage(rendered.B, font.height, QImage::Format_RGB32);
            rendered.Picture.fill(ToQRgb(out.Background));
            // Ends with this block, before the picture is moved into the record.
            QPainter canvas(&rendered.Picture);
            canvas.setFont(field.Font);
            // The characters of one glyph sit side by side: the sign adds the spacing only
            // between glyphs, and spacing inside would push ink out of the picture.
            int x = -rendered.A;
            // The pen starts A pixels left of the picture, so that ink beginning at A falls on
            // column 0.
            for (QChar ch : glyph.Text) {
                const TSGGlyphMetrics metrics = measurer.CharMetrics(ch);
                m_painter.PaintGlyph(canvas, x, metrics, ch, 0);
                x += metrics.advance;
            }
        }
        // A glyph with no width is recorded too, with a null picture, so its code keeps an entry
        // in the set.
        out.Glyphs.push_back(std::move(rendered));
    }
    return out;
}

} // namespace sg
