/*
 * Works out how many text pages fit a sheet at a given scale and where each one goes. The
 * constructor turns the printer's page into screen pixels, and every later result comes from that
 * size and the page size. Scales pass through Clamp, while Cell and Sheets build on Columns, so
 * that the grid and the sheet count agree.
 */
#include "text/printsheets.h"

#include <algorithm>
#include <cmath>

namespace sg {

TPrintSheets::TPrintSheets(QSizeF printerPage, QSizeF dotsPerPixel, QSizeF pageSize)
    : m_dots(std::max(dotsPerPixel.width(), 1e-6), std::max(dotsPerPixel.height(), 1e-6)),
      m_page(std::max(pageSize.width(), 1.0), std::max(pageSize.height(), 1.0))
{
    // Set here and not in the initializer list: m_sheet is declared before m_dots and would be
    // initialized first.
    m_sheet = QSizeF(printerPage.width() / m_dots.width(), printerPage.height() / m_dots.height());
}

double TPrintSheets::LargestScale() const
{
    return std::min((m_sheet.width() - 2 * kMargin) / m_page.width(),
                    (m_sheet.height() - 2 * kMargin) / m_page.height());
}

double TPrintSheets::SmallestScale() const
{
    // The outer min keeps this from exceeding LargestScale, which std::clamp requires of its
    // bounds.
    return std::min(LargestScale(), 1.0 / std::min(m_dots.width(), m_dots.height()));
}

double TPrintSheets::StartScale() const
{
    return Clamp(std::min(1.0, LargestScale()));
}

double TPrintSheets::Clamp(double scale) const
{
    return std::clamp(scale, SmallestScale(), LargestScale());
}

int TPrintSheets::Columns(double scale) const
{
    if (!(scale > 0))
        return 1;
    // Rounding up absorbs floating-point loss after ScaleForColumns: 7 columns of 100-pixel pages
    // need a room of 892, and 891.99 would give only 6.
    const double room = std::ceil((m_sheet.width() - 2 * kMargin) / scale);
    return std::max(1, int(std::floor((room + kGap) / (m_page.width() + kGap))));
}

int TPrintSheets::Rows(double scale) const
{
    if (!(scale > 0))
        return 1;
    const double room = std::ceil((m_sheet.height() - 2 * kMargin) / scale);
    // No gap is added to the room as in Columns, because every row, the first included, has its
    // gap above it.
    return std::max(1, int(std::floor(room / (m_page.height() + kGap))));
}

int TPrintSheets::Sheets(int pages, double scale) const
{
    const int perSheet = Columns(scale) * Rows(scale);
    // Rounds up, and no pages still count as one sheet.
    return std::max(1, (pages + perSheet - 1) / perSheet);
}

int TPrintSheets::MaxColumns() const
{
    return Columns(SmallestScale());
}

double TPrintSheets::ScaleForColumns(int columns) const
{
    const int c = std::max(1, columns);
    // Solves the width of c pages and c - 1 gaps for the scale; the clamp can change how many
    // columns really fit.
    return Clamp((m_sheet.width() - 2 * kMargin) / (c * (m_page.width() + kGap) - kGap));
}

QRectF TPrintSheets::Cell(int index, double scale) const
{
    const int columns = Columns(scale);
    const int column = index % columns;
    const int row = index / columns;
    const double x = kMargin + column * (m_page.width() + kGap) * scale;
    const double y = kMargin + (row * (m_page.height() + kGap) + kGap) * scale;
    return {x, y, m_page.width() * scale, m_page.height() * scale};
}

} // namespace sg
