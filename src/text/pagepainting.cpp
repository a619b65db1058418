// Painting pages: the editor view, page pictures, the selection picture and the sign's page.

#include "text/colorkinds.h"
#include "text/colortype.h"
#include "text/documentobjects.h"
#include "text/editormarks.h"
#include "text/glyphprovider.h"
#include "text/textlayout.h"

#include <QPainter>

#include <algorithm>

namespace sg {
namespace {

constexpr TColorValue kViewColor = 0xF0CAA6;
constexpr TColorValue kFrameColor = 0x000080;

bool isLiveField(TItemCode code)
{
    const TItemCode family = FamilyOf(code);
    return family == icTime || family == icTemperature || family == icCounter;
}

// Whether the painting is the editor's view (marks, inverted selection, overflow shown).
bool isEditor(int flags)
{
    return !(flags & (pfPrint | pfImage));
}

} // namespace

// With pfAtOrigin the page starts at 0,0, as a picture of a single page needs; otherwise it takes
// its place in the view grid.
QRect TSGTextLayout::PageRect(int flags, int page) const
{
    const QSize size = PageSize(page);
    if (flags & pfAtOrigin)
        return QRect(QPoint(0, 0), size);
    return QRect(ViewGrid().PageRect(page).topLeft(), size);
}

TSGTextArea TSGTextLayout::TextArea(int flags, int page) const
{
    const QRect rect = PageRect(flags, page);
    TSGTextArea area;
    area.Left = rect.left() + m_settings.MarginLeft;
    area.Top = rect.top() + m_settings.MarginTop;
    area.Width = rect.width() - m_settings.MarginLeft - m_settings.MarginRight;
    area.Height = rect.height() - m_settings.MarginTop - m_settings.MarginBottom;
    return area;
}

// Tells PaintLine whether an item needs a fill of its own. The kind is adapted to the sign's
// colour type first, so the answer is about the kind after adaptation, not the one stored in the
// text.
bool TSGTextLayout::HasOwnBackColor(int color) const
{
    if (color & int(icCustomColor))
        return true;
    const int kind = AdaptColorKind(color, SignColorType());
    return kind == kCustomColorKind || ColorKindCodes(kind).back.has_value();
}

// Loads the shared Color object for the next fill or glyph. Background and the custom pair are
// assigned ahead of SetKind, so this item's values are in place when it runs.
void TSGTextLayout::ApplyColor(int color, bool invert)
{
    Color.Background = m_settings.BkgndColor;
    if (!(color & int(icCustomColor))) {
        Color.SetKind(color, invert);
        return;
    }
    const int pair = CustomColorIndexOf(TItemCode(color));
    // A code may name a pair past the end of the list; kind 0 then stands in and no entry is read.
    if (pair >= m_objects.TextColors.Count()) {
        Color.SetKind(0, invert);
        return;
    }
    Color.CustomFore = m_objects.TextColors.Items(pair).ForeColor;
    Color.CustomBack = m_objects.TextColors.Items(pair).BackColor;
    Color.SetKind(kCustomColorKind, invert);
}

// Paints the page ground, then the lines, and returns whether the page exists; for a page out of
// range the ground is still painted. PrepareObjects runs before any item is measured or drawn.
bool TSGTextLayout::PaintPage(int flags, QPainter &canvas, int page)
{
    PrepareObjects();
    const QRect rect = PageRect(flags, page);
    canvas.save();
    canvas.fillRect(rect, QColor::fromRgb(ToQRgb(m_settings.BkgndColor)));
    QImage background;
    const bool hasBackground =
        !m_objects.Background.Bytes.isEmpty() && m_objects.Background.LoadInto(background);
    if (hasBackground) {
        // The picture's clip is undone at once; left in place, it would cut off text that the
        // editor lets run over the side edges.
        canvas.save();
        canvas.setClipRect(rect, Qt::IntersectClip);
        canvas.drawImage(rect.topLeft(), background);
        canvas.restore();
    }
    const TSGTextArea area = TextArea(flags, page);
    // The editor shows text that runs over the side margins, as far as the gap between pages.
    // Negative margins never take text off the page.
    const QRect textRect(area.Left, area.Top, area.Width, area.Height);
    const QRect clip = (flags & (pfPrint | pfImage | pfSelection))
                           ? textRect & rect
                           : QRect(rect.left() - TSGViewGrid::kPageGap, area.Top,
                                   rect.width() + 2 * TSGViewGrid::kPageGap, area.Height) &
                                 rect.adjusted(-TSGViewGrid::kPageGap, 0, TSGViewGrid::kPageGap, 0);
    canvas.setClipRect(clip, Qt::IntersectClip);
    const bool valid = page >= 0 && page < int(m_info.Pages.size());
    if (valid) {
        const TSGPageInfo &info = m_info.Pages[size_t(page)];
        const std::vector<TSGPlacedLine> places = PlaceLines(info, area);
        // The fills of all lines come before any item, so the fill of one line cannot cover glyphs
        // reaching over from its neighbour.
        if (!hasBackground) {
            for (size_t i = 0; i < info.Lines.size(); ++i)
                PaintLine(plBackground, canvas, flags, area, info.Lines[i], int(i), places[i]);
        }
        for (size_t i = 0; i < info.Lines.size(); ++i) {
            // The index runs 2, 1, 0 and starts again every three lines. It is set before
            // PaintLine, which paints through the same Color object.
            Color.CycleIndex = 2 - int(i % 3);
            PaintLine(plItems, canvas, flags, area, info.Lines[i], int(i), places[i]);
        }
    }
    canvas.restore();
    return valid;
}

// Paints one line in one of two passes: the boxes behind the items, or the items themselves. Each
// pass calls PlaceLine afresh, so text and settings must not change between the two or the boxes
// would no longer fit the items.
void TSGTextLayout::PaintLine(int mode, QPainter &canvas, int flags, const TSGTextArea &area,
                              const TSGLineInfo &line, int, const TSGPlacedLine &place)
{
    const std::vector<TSGPlacedItem> items = PlaceLine(line, area);
    const bool editor = isEditor(flags);
    const bool showSelection = editor || (flags & pfSelection);
    const auto selected = [&](const TSGPlacedItem &item) {
        return showSelection && Selection.Contains(item.Position);
    };

    if (mode == plBackground) {
        const uint8_t align = m_settings.HorzAlign;
        // These decide whether the outermost boxes stretch to the edges of the area; a centred
        // line stretches to neither.
        const bool toLeft = align != haRight && align != haCenter;
        const bool toRight = align == haAuto || align == haRight || align == haScatter;
        const qsizetype lineEnd = items.empty() ? line.Start.Position : items.back().Position + 1;
        // An Anchor of 0 counts as no selection. When the selection reaches past this line's last
        // item, the fill also covers the space below, so selected lines join without stripes.
        const bool selectionGoesOn =
            Selection.Anchor != 0 && std::max(Selection.Anchor, Selection.Caret) > lineEnd;
        bool first = true;
        for (size_t i = 0; i < items.size(); ++i) {
            const TSGPlacedItem &item = items[i];
            const bool printable = IsPrintable(item.Code);
            if (!printable && !editor)
                continue;
            const bool isSelected = selected(item);
            // The flag is spent before the skip below, so a later item never stretches to the left
            // edge in place of an unfilled first one.
            const bool firstItem = first;
            first = false;
            // Unselected items without a back colour of their own let the page ground show; a
            // selection picture fills selected items only.
            if (!isSelected && ((flags & pfSelection) || !HasOwnBackColor(item.Color)))
                continue;
            ApplyColor(item.Color, editor && isSelected);
            int boxLeft = item.X;
            int boxRight = item.X + (printable ? item.Advance + item.Gap : item.Metrics.advance);
            int boxBottom = place.Top + line.Height;
            if (firstItem && toLeft)
                boxLeft = std::min(boxLeft, area.Left);
            // Outside the editor a line-ending item gets no box, so the printable item before it
            // is the one that stretches to the right.
            if (i + 1 == items.size() || (!editor && !IsPrintable(items[i + 1].Code))) {
                if (toRight)
                    boxRight = std::max(boxRight, area.Right());
            }
            if (isSelected && selectionGoesOn)
                boxBottom += place.GapBelow;
            canvas.fillRect(QRect(boxLeft, place.Top, boxRight - boxLeft, boxBottom - place.Top),
                            QColor::fromRgb(ToQRgb(Color.BackColor())));
        }
        return;
    }

    const TGlyphFace *painted = nullptr;
    for (const TSGPlacedItem &item : items) {
        if (!IsPrintable(item.Code)) {
            if (editor)
                canvas.drawImage(item.X, place.Top + line.Ascent - item.Metrics.ascent,
                                 EditorMark(item.Code));
            continue;
        }
        const bool isSelected = selected(item);
        if ((flags & pfSelection) && !isSelected)
            continue;
        // A skipped field leaves its room empty, since PlaceLine has already fixed the positions.
        if ((flags & pfNoFields) && isLiveField(item.Code))
            continue;
        ApplyColor(item.Color, editor && isSelected);
        const TGlyphFace *face = &FaceOf(item.Font);
        if (face != painted) {
            canvas.setFont(face->PaintFont());
            painted = face;
        }
        // PaintItem has no face parameter and reads the face from here. The pointer is cleared
        // after the loop, so a later call cannot pick up this line's face.
        m_paintFace = face;
        PaintItem(canvas, item.X, item.Metrics, item.Code, place.Top, line.Height,
                  place.Top + line.Ascent - item.Metrics.ascent);
    }
    m_paintFace = nullptr;
}

// Sends characters to the colour object and other codes to the object list found for them; without
// a list, or with an index past its end, nothing is drawn. Rotated glyphs are placed by the line's
// top and height and ignore y.
void TSGTextLayout::PaintItem(QPainter &canvas, int x, const TSGGlyphMetrics &metrics,
                              TItemCode code, int lineTop, int lineHeight, int y)
{
    const TGlyphFace &face = m_paintFace ? *m_paintFace : FaceOf(0);
    if (IsCharacterCode(code)) {
        const QChar character(CharacterOf(code));
        if (m_rotated)
            Color.PaintGlyphRotated(canvas, x, metrics, character, lineHeight, lineTop);
        else
            Color.PaintGlyph(canvas, x, metrics, character, y);
        return;
    }
    const int index = ObjectIndexOf(code);
    TSGObjectList *const list = ShownObjectList(m_objects, code);
    if (list && index < list->Count())
        list->Draw(canvas, face, x, metrics, index, y);
}

// Returns a null image for an empty page size or when the pixels cannot be allocated, and a plain
// one in the background colour for a page out of range. The flags need pfAtOrigin, or the page
// would be painted at its place in the view grid.
QImage TSGTextLayout::PaintedImage(int page, int flags)
{
    const QSize size = PageSize(page);
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(ToQRgb(m_settings.BkgndColor));
    if (page >= 0 && page < int(m_info.Pages.size())) {
        QPainter painter(&image);
        PaintPage(flags, painter, page);
    }
    return image;
}

QImage TSGTextLayout::PageImage(int page)
{
    return PaintedImage(page, kPaintPageImage);
}

QImage TSGTextLayout::SignPageImage(int page)
{
    return PaintedImage(page, kPaintSignPage);
}

QImage TSGTextLayout::SelectionImage()
{
    // Only the caret's page is shown; parts of the selection on other pages stay out.
    return PaintedImage(PageOfPosition(Selection.Caret), kPaintSelectionImage);
}

// Paints the ground, the pages, then their frames. The ground takes the larger of grid and window
// in each direction, so no part of the window stays unpainted.
void TSGTextLayout::PaintView(QPainter &canvas)
{
    const TSGViewGrid grid = ViewGrid();
    canvas.fillRect(QRect(QPoint(0, 0), grid.Size().expandedTo(m_viewClient)),
                    QColor::fromRgb(ToQRgb(kViewColor)));
    const int pages = PageCount();
    for (int page = 0; page < pages; ++page)
        PaintPage(kPaintEditor, canvas, page);
    canvas.save();
    canvas.setPen(QColor::fromRgb(ToQRgb(kFrameColor)));
    canvas.setBrush(Qt::NoBrush);
    // Frames come last because text may run from a page into the gap beside it and would otherwise
    // cover them.
    for (int page = 0; page < pages; ++page) {
        const QRect rect = PageRect(kPaintEditor, page);
        // An outline drawn by drawRect reaches one pixel past the given width and height. A page
        // at 10,20 of 100 by 50 pixels gets its lines at x 9 and 110 and at y 19 and 70, just
        // outside the page.
        canvas.drawRect(rect.adjusted(-1, -1, 0, 0));
    }
    canvas.restore();
}

} // namespace sg
