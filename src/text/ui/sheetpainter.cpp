/*
 * Lays pages out on printer sheets and paints them. PrintSheets scales the painter once, from
 * screen pixels to printer dots, and calls PaintSheet for each sheet, so the painting code
 * measures in 96 dpi pixels throughout. TPrintSheets supplies the grid and cell positions, and
 * TSheetJob the page range, scale and images.
 */
#include "text/ui/sheetpainter.h"

#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace sg {
namespace {

constexpr double kScreenDpi = 96;

// Screen pixels of a point size at the screen's resolution.
int pixelsOfPoints(double points)
{
    // Rounded, and at least 1 because a font needs a positive pixel size: 12 points give 16
    // pixels, 8 points give 11.
    return std::max(1, int(std::lround(points * kScreenDpi / 72)));
}

QFont timesFont(double points, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelsOfPoints(points));
    font.setBold(bold);
    return font;
}

QString footerText(const QDateTime &at)
{
    const QLocale locale;
    return locale.toString(at.date(), QLocale::ShortFormat) + u' ' +
           at.time().toString(QStringLiteral("hh:mm"));
}

} // namespace

TPrintSheets SheetsOfPrinter(QPrinter &printer, QSize pageSize)
{
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // Printer dots per screen pixel: a 600 dpi printer gives 6.25.
    const QSizeF dots(printer.logicalDpiX() / kScreenDpi, printer.logicalDpiY() / kScreenDpi);
    return TPrintSheets(paint.size(), dots, pageSize);
}

void PaintSheet(QPainter &painter, const TSheetJob &job, int sheet)
{
    const TPrintSheets &g = job.Geometry;
    const int perSheet = g.Columns(job.Scale) * g.Rows(job.Scale);
    // With 6 pages to a sheet and FirstPage 2, sheet 1 holds pages 8 to 13, cut short at LastPage.
    const int first = job.FirstPage + sheet * perSheet;
    const int last = std::min(job.LastPage, first + perSheet - 1);
    const QSizeF sheetSize = g.SheetSize();

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QPen frame(Qt::black);
    frame.setWidthF(0.5);
    const QFont numberFont = timesFont(8 * job.Scale, false);
    for (int page = first; page <= last; ++page) {
        const QRectF cell = g.Cell(page - first, job.Scale);
        // Without an image source the frames and numbers are still painted.
        if (job.PageImage)
            painter.drawImage(cell, job.PageImage(page));
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.setFont(numberFont);
        painter.setPen(Qt::black);
        // The number sits above the frame, with its descent ending 4 scaled pixels over the cell's
        // top.
        const double baseline = cell.top() - 4 * job.Scale - painter.fontMetrics().descent();
        painter.drawText(QPointF(cell.left(), baseline), QString::number(page + 1));
    }

    painter.setPen(Qt::black);
    painter.setFont(timesFont(12, true));
    const QString header =
        QStringLiteral("%1 %2/%3").arg(job.Title.toUpper()).arg(sheet + 1).arg(job.SheetCount());
    painter.drawText(QPointF(TPrintSheets::kMargin, 8 + painter.fontMetrics().ascent()), header);
    painter.setFont(timesFont(8, false));
    painter.drawText(
        QPointF(TPrintSheets::kMargin, sheetSize.height() - 8 - painter.fontMetrics().descent()),
        footerText(job.PrintedAt));
    painter.restore();
}

bool PrintSheets(QPrinter &printer, const TSheetJob &job)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QSizeF dots = job.Geometry.DotsPerPixel();
    painter.scale(dots.width(), dots.height());
    const int sheets = job.SheetCount();
    for (int sheet = 0; sheet < sheets; ++sheet) {
        // The painter starts on the first sheet, so a new one is asked for only from the second
        // on.
        if (sheet > 0 && !printer.newPage())
            return false;
        PaintSheet(painter, job, sheet);
    }
    return painter.end();
}

} // namespace sg
