#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace sg {

// Where the editor view puts pages, at zoom 100: left to right, top to bottom, with a gap of
// kPageGap pixels between and around them, centred in the client when the grid is smaller.
struct TSGViewGrid {
    static constexpr int kPageGap = 20;

    int Columns = 1;
    int Rows = 1;
    QSize PageSize;
    QPoint Origin; // the grid's top-left in the client

    static TSGViewGrid For(QSize client, QSize pageSize, int pageCount);
    QRect PageRect(int page) const;
    QSize Size() const;
};

} // namespace sg
