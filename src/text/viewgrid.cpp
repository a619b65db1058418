/*
 * Arranges equally sized pages in a grid whose column count follows the client's width, and turns
 * a page index into its rectangle.
 */
#include "text/viewgrid.h"

#include <algorithm>

namespace sg {

TSGViewGrid TSGViewGrid::For(QSize client, QSize pageSize, int pageCount)
{
    TSGViewGrid grid;
    grid.PageSize = QSize(std::max(pageSize.width(), 1), std::max(pageSize.height(), 1));
    const int pages = std::max(pageCount, 1);
    // At least one column is kept in a narrow client, and never more than there are pages.
    grid.Columns =
        std::clamp((client.width() + kPageGap) / (grid.PageSize.width() + kPageGap), 1, pages);
    // Rounds up so that a partly filled last row counts: 7 pages in 3 columns give 3 rows.
    grid.Rows = (pages + grid.Columns - 1) / grid.Columns;
    const QSize size = grid.Size();
    // A grid larger than the client starts at 0 rather than at a negative offset.
    grid.Origin = QPoint(std::max(0, (client.width() - size.width()) / 2),
                         std::max(0, (client.height() - size.height()) / 2));
    return grid;
}

QRect TSGViewGrid::PageRect(int page) const
{
    const int column = page % Columns;
    const int row = page / Columns;
    return QRect(Origin.x() + column * (PageSize.width() + kPageGap) + kPageGap,
                 Origin.y() + row * (PageSize.height() + kPageGap) + kPageGap, PageSize.width(),
                 PageSize.height());
}

QSize TSGViewGrid::Size() const
{
    return QSize(Columns * (PageSize.width() + kPageGap) + kPageGap,
                 Rows * (PageSize.height() + kPageGap) + kPageGap);
}

} // namespace sg
