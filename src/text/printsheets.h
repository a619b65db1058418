#pragma once

#include <QRectF>
#include <QSizeF>

namespace sg {

// How text pages are laid out several to a printed sheet. Distances are screen pixels: the
// sheet is the printer's page divided by the printer's dots per screen pixel. Sheets keep a
// 32-pixel margin and pages a 32-pixel gap (in page pixels, scaled with the pages); the gap
// above a page holds its number.
class TPrintSheets {
public:
    static constexpr double kMargin = 32;
    static constexpr double kGap = 32;

    // printerPage in printer dots, dotsPerPixel printer dots per screen pixel on each axis,
    // pageSize in page pixels (at least 1 each).
    TPrintSheets(QSizeF printerPage, QSizeF dotsPerPixel, QSizeF pageSize);

    QSizeF SheetSize() const { return m_sheet; }
    QSizeF DotsPerPixel() const { return m_dots; }

    // The scale at which one page fills the sheet, and the smallest one allowed (a page
    // pixel on one printer dot, unless that is larger still).
    double LargestScale() const;
    double SmallestScale() const;
    double StartScale() const;
    double Clamp(double scale) const;

    int Columns(double scale) const;
    int Rows(double scale) const;
    int Sheets(int pages, double scale) const;
    // The most columns the up-down offers, and the scale that gives columns pages a row.
    int MaxColumns() const;
    double ScaleForColumns(int columns) const;

    // The cell of the index-th page of a sheet, in screen pixels.
    QRectF Cell(int index, double scale) const;

private:
    QSizeF m_sheet;
    QSizeF m_dots;
    QSizeF m_page;
};

} // namespace sg
