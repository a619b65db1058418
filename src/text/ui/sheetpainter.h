#pragma once

#include "text/printsheets.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace sg {

// Pages of a text printed several to a sheet: which pages, at what scale, under which title.
struct TSheetJob {
    TPrintSheets Geometry;
    double Scale = 1;
    int FirstPage = 0; // page indexes from 0, both included
    int LastPage = 0;
    QString Title;       // the file name; shown upper case in each sheet's header
    QDateTime PrintedAt; // the footer
    std::function<QImage(int page)> PageImage;

    int PageCount() const { return std::max(0, LastPage - FirstPage + 1); }
    int SheetCount() const { return Geometry.Sheets(PageCount(), Scale); }
};

// The printer's sheets laid out for pages of pageSize, the printer's dots per screen pixel
// taken from its resolution against the screen's 96 dots per inch.
TPrintSheets SheetsOfPrinter(QPrinter &printer, QSize pageSize);

// Paints one sheet (from 0) in screen pixels: its pages, each framed and numbered, the header
// and the footer.
void PaintSheet(QPainter &painter, const TSheetJob &job, int sheet);
// Prints every sheet of the job; false when the printer could not be started.
bool PrintSheets(QPrinter &printer, const TSheetJob &job);

} // namespace sg
