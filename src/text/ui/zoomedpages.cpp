/*
 * Draws the editor's pages at a zoom other than the layout's own by painting each visible piece
 * unscaled into a picture and stretching that picture onto the painter. The scrolled client is
 * first converted back to unzoomed coordinates, then intersected with every page's rectangle and
 * cut into tiles. Tiles are made and painted one after another, so a single picture buffer serves
 * them all. The zoom is a percentage and has to be above zero, because it is used as a divisor.
 */
#include "text/ui/zoomedpages.h"

#include "text/colorvalue.h"
#include "text/textlayout.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sg {
namespace {

constexpr TColorValue kViewColor = 0xF0CAA6;
constexpr TColorValue kFrameColor = 0x000080;

QColor ColorOf(TColorValue value)
{
    return QColor::fromRgb(ToQRgb(value));
}

// The client in view coordinates at zoom 100, rounded outwards.
QRect VisibleArea(QSize clientSize, QPoint scroll, int zoom)
{
    // Rounding down here and up at the far edge keeps partly shown pixels: at zoom 150, scroll 100
    // and width 300 the range 66.67 to 266.67 becomes 66 to 267.
    const int left = int(std::floor(scroll.x() * 100.0 / zoom));
    const int top = int(std::floor(scroll.y() * 100.0 / zoom));
    const int right = int(std::ceil((scroll.x() + clientSize.width()) * 100.0 / zoom));
    const int bottom = int(std::ceil((scroll.y() + clientSize.height()) * 100.0 / zoom));
    return QRect(left, top, right - left, bottom - top);
}

QRectF Zoomed(QRect area, QPoint scroll, int zoom)
{
    const double f = zoom / 100.0;
    return QRectF(area.x() * f - scroll.x(), area.y() * f - scroll.y(), area.width() * f,
                  area.height() * f);
}

} // namespace

std::vector<TZoomTile> VisibleZoomTiles(const TSGTextLayout &layout, QSize clientSize,
                                        QPoint scroll, int zoom)
{
    std::vector<TZoomTile> tiles;
    const QRect visible = VisibleArea(clientSize, scroll, zoom);
    const int pages = layout.PageCount();
    const int gap = TSGViewGrid::kPageGap;
    for (int page = 0; page < pages; ++page) {
        // The frame lies one pixel outside the page; text may run into the gaps beside it.
        const QRect rect = layout.PageRect(kPaintEditor, page).adjusted(-gap, -1, gap, 1);
        const QRect shown = rect & visible;
        if (shown.isEmpty())
            continue;
        for (int y = shown.top(); y <= shown.bottom(); y += kZoomTileSide) {
            for (int x = shown.left(); x <= shown.right(); x += kZoomTileSide) {
                // QRect::right() is the last column inside, hence the + 1: a shown width of 2500
                // gives tiles 1024, 1024 and 452 wide.
                const QRect tile(x, y, std::min(kZoomTileSide, shown.right() - x + 1),
                                 std::min(kZoomTileSide, shown.bottom() - y + 1));
                tiles.push_back({page, tile});
            }
        }
    }
    return tiles;
}

void PaintZoomedPages(QPainter &painter, TSGTextLayout &layout, QRect client, QPoint scroll,
                      int zoom)
{
    painter.fillRect(client, ColorOf(kViewColor));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QImage picture;
    for (const TZoomTile &tile : VisibleZoomTiles(layout, client.size(), scroll, zoom)) {
        // Transparent where the page paints nothing, so the gaps keep the neighbours' text.
        if (picture.size() != tile.Area.size())
            picture = QImage(tile.Area.size(), QImage::Format_ARGB32_Premultiplied);
        // QImage is null when its memory cannot be allocated; that tile is then left in the view
        // colour.
        if (picture.isNull())
            continue;
        picture.fill(Qt::transparent);
        {
            // The inner block ends this painter before the picture is drawn below.
            QPainter canvas(&picture);
            canvas.translate(-tile.Area.topLeft());
            layout.PaintPage(kPaintEditor, canvas, tile.Page);
            canvas.setPen(ColorOf(kFrameColor));
            canvas.setBrush(Qt::NoBrush);
            // A one-pixel pen covers one column and row more than the rectangle's size, so a page
            // over columns 20 to 119 gets its frame on 19 and 120.
            canvas.drawRect(layout.PageRect(kPaintEditor, tile.Page).adjusted(-1, -1, 0, 0));
        }
        painter.drawImage(Zoomed(tile.Area, scroll, zoom), picture);
    }
}

} // namespace sg
