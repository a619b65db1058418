#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

namespace sg {

class TSGTextLayout;

// The largest side of a picture the zoomed view paints at zoom 100, so that a zoomed-out view
// of big pages never holds more than one such picture at a time.
inline constexpr int kZoomTileSide = 1024;

// One piece of the view to paint at zoom 100 and draw scaled: the part of a page (with the
// gaps beside it, where text may run over the side margins) in view coordinates at zoom 100.
struct TZoomTile {
    int Page = 0;
    QRect Area;
};

// The pieces of the pages that a client of clientSize pixels shows at the zoom, scrolled by
// scroll (zoomed pixels): each visible page once, cut into pieces of at most kZoomTileSide.
std::vector<TZoomTile> VisibleZoomTiles(const TSGTextLayout &layout, QSize clientSize,
                                        QPoint scroll, int zoom);

// Paints the client: the view colour, then each visible page painted at zoom 100 and drawn
// scaled, framed.
void PaintZoomedPages(QPainter &painter, TSGTextLayout &layout, QRect client, QPoint scroll,
                      int zoom);

} // namespace sg
