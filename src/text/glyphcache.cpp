/*
 * Measures and draws characters from glyph pictures that are rendered once and kept. GlyphTableFor
 * finds or makes the calling thread's table for a font; CharMetrics and DrawCharacter both go
 * through Glyph, which calls Render when a character is first asked for. Render draws white text
 * on a transparent canvas, scans it for ink and keeps the cropped result, which DrawCharacter
 * colours with tint and copies. The caches are thread-local and take no locks, so a table must
 * stay on its thread.
 */
#include "text/glyphcache.h"

#include "text/renderfont.h"
#include "text/signfontcodes.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QThread>

#include <optional>

namespace sg {
namespace {

// Tinted copies kept per glyph; a document uses only a handful of colours.
constexpr qsizetype kMaxTintsPerGlyph = 64;

struct TThreadCache {
    QHash<QFont, std::shared_ptr<TGlyphTable>> tables;
    // Painting asks for the same font glyph after glyph; comparing with the last one is cheaper
    // than hashing it.
    std::optional<QFont> lastFont;
    // Set and cleared together with lastFont. It holds a reference of its own, so emptying the map
    // alone would not release the table.
    std::shared_ptr<TGlyphTable> lastTable;
};

TThreadCache &threadCache()
{
    thread_local TThreadCache cache;
    // Fonts must be gone before the application takes the font engines down.
    thread_local const bool registered = [] {
        // The post routine clears the cache of the thread it runs on, so only the application's
        // thread registers it; other threads drop their cache when they end.
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            qAddPostRoutine(ClearGlyphCache);
        return true;
    }();
    Q_UNUSED(registered);
    return cache;
}

QImage tint(const QImage &ink, QRgb rgb)
{
    QImage out(ink.size(), QImage::Format_ARGB32_Premultiplied);
    // The colour's own alpha is replaced by full opacity, which also makes the value valid as a
    // premultiplied pixel without scaling.
    const QRgb solid = 0xFF000000u | (rgb & 0xFFFFFFu);
    for (int y = 0; y < ink.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < ink.width(); ++x)
            dst[x] = qAlpha(src[x]) ? solid : 0u;
    }
    return out;
}

} // namespace

TGlyphTable::TGlyphTable(const QFont &font) : m_font(SignRenderFont(font))
{
    const QFontMetrics fm(m_font);
    m_fontMetrics.height = fm.height();
    m_fontMetrics.ascent = fm.ascent();
    m_fontMetrics.descent = fm.descent();
    m_leading = fm.leading();
}

const TSGGlyphMetrics &TGlyphTable::CharMetrics(QChar character)
{
    return Glyph(character).metrics;
}

void TGlyphTable::DrawCharacter(QPainter &painter, int x, int baseline, QChar character, QRgb rgb)
{
    TGlyph &glyph = Glyph(character);
    // Characters without ink, such as a space, have nothing to copy.
    if (glyph.ink.isNull())
        return;
    auto found = glyph.tinted.constFind(rgb);
    if (found == glyph.tinted.constEnd()) {
        // The 65th colour empties the whole set instead of evicting one entry. This comes before
        // the insert, which gives found a fresh iterator.
        if (glyph.tinted.size() >= kMaxTintsPerGlyph)
            glyph.tinted.clear();
        found = glyph.tinted.insert(rgb, tint(glyph.ink, rgb));
    }
    painter.drawImage(QPoint(x, baseline) + glyph.inkOffset, *found);
}

TGlyphTable::TGlyph &TGlyphTable::Glyph(QChar character)
{
    const char16_t unit = character.unicode();
    // Codes 0 to 255 index the array directly; the rest go through the hash.
    if (unit < m_latin.size()) {
        auto &slot = m_latin[unit];
        if (!slot)
            slot = std::make_unique<TGlyph>(Render(character));
        return *slot;
    }
    // The hash holds pointers, so a glyph stays at its address when the hash grows and references
    // handed out earlier remain valid. They are shared pointers because QHash needs copyable
    // values.
    auto &slot = m_others[unit];
    if (!slot)
        slot = std::make_shared<TGlyph>(Render(character));
    return *slot;
}

TGlyphTable::TGlyph TGlyphTable::Render(QChar character) const
{
    TGlyph glyph;
    glyph.metrics = m_fontMetrics;
    const QString text = GlyphTextFor(m_font, character);
    // No text to draw: the glyph keeps the font's vertical metrics, zero widths and no ink.
    if (text.isEmpty())
        return glyph;
    const QFontMetrics fm(m_font);
    const int advance = fm.horizontalAdvance(text);
    glyph.metrics.advance = advance;
    // Holds for a glyph without ink; replaced below once ink is found.
    glyph.metrics.C = advance;

    // Room for every pixel the glyph may ink, however far its outline reaches.
    const int margin = 2 + m_font.pixelSize() / 2;
    const QRect reported = fm.boundingRect(text);
    // Edges are relative to the pen at the baseline, and right() is inclusive, hence the + 1. With
    // pixel size 16 the margin is 10; a reported box from 1 to 8 and an advance of 10 give left =
    // -10 and right = 20, a canvas 30 wide.
    const int left = std::min(reported.left(), 0) - margin;
    const int right = std::max(reported.right() + 1, advance) + margin;
    const int top = std::min(reported.top(), -m_fontMetrics.ascent) - margin;
    const int bottom = std::max(reported.bottom() + 1, m_fontMetrics.descent) + margin;
    QImage canvas(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are scanned.
        QPainter p(&canvas);
        p.setFont(m_font);
        p.setPen(Qt::white);
        p.drawText(-left, -top, text);
    }
    // The bounds start inside out, so the first inked pixel sets all four; inkRight stays -1 if
    // there is none.
    int inkLeft = canvas.width(), inkRight = -1, inkTop = canvas.height(), inkBottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (!qAlpha(line[x]))
                continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    }
    if (inkRight < 0)
        return glyph;
    // Back from canvas to pen coordinates: with left = -10, ink in columns 11 to 17 gives A = 1
    // and B = 7, and an advance of 10 leaves C = 2. A or C turns negative where ink reaches beyond
    // the cell.
    glyph.metrics.A = inkLeft + left;
    glyph.metrics.B = inkRight - inkLeft + 1;
    glyph.metrics.C = advance - glyph.metrics.A - glyph.metrics.B;
    glyph.ink = canvas.copy(inkLeft, inkTop, glyph.metrics.B, inkBottom - inkTop + 1);
    glyph.inkOffset = QPoint(inkLeft + left, inkTop + top);
    return glyph;
}

std::shared_ptr<TGlyphTable> GlyphTableFor(const QFont &font)
{
    TThreadCache &cache = threadCache();
    if (cache.lastFont && *cache.lastFont == font)
        return cache.lastTable;
    auto &table = cache.tables[font];
    if (!table)
        table = std::make_shared<TGlyphTable>(font);
    cache.lastFont = font;
    cache.lastTable = table;
    return table;
}

void ClearGlyphCache()
{
    TThreadCache &cache = threadCache();
    cache.lastFont.reset();
    cache.lastTable.reset();
    // Tables still held elsewhere live on with their old glyphs; only later GlyphTableFor calls
    // make new ones.
    cache.tables.clear();
}

} // namespace sg
