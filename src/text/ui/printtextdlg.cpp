/*
 * Shows a print job one sheet at a time and sends it to the printer. The preview and the print run
 * read the same m_job, so both follow one scale, one sheet geometry and one page range. A change
 * of printer runs down a chain: printerChanged() renews geometry and range and calls setScale(),
 * which clamps the scale, refreshes the scale and column fields and calls showSheet() to paint. A
 * new scale enters that chain at setScale(), and a turn to another sheet enters at showSheet().
 */
#include "text/ui/printtextdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace sg {

// The job is built from *m_printer because the parameter has been moved from by then; this relies
// on m_printer, m_pageSize and m_pageCount being declared before m_job. A page count of at least 1
// keeps the last page index from going below 0.
TPrintTextDlg::TPrintTextDlg(std::unique_ptr<QPrinter> printer, const QString &fileName,
                             QSize pageSize, int pageCount,
                             std::function<QImage(int page)> pageImage, QWidget *parent)
    : QDialog(parent), m_printer(std::move(printer)), m_pageSize(pageSize),
      m_pageCount(std::max(1, pageCount)), m_job{SheetsOfPrinter(*m_printer, pageSize),
                                                 1,
                                                 0,
                                                 m_pageCount - 1,
                                                 fileName,
                                                 QDateTime::currentDateTime(),
                                                 std::move(pageImage)},
      m_view(new QLabel), m_scale(new QLineEdit), m_columns(new QSpinBox), m_sheetLabel(new QLabel),
      m_previous(new QPushButton(QStringLiteral("Previous Page"))),
      m_next(new QPushButton(QStringLiteral("Next Page")))
{
    setObjectName(QStringLiteral("PrintTextDlg"));
    setWindowTitle(QStringLiteral("Print Preview"));
    m_view->setObjectName(QStringLiteral("imgSheet"));
    m_scale->setObjectName(QStringLiteral("edScale"));
    m_columns->setObjectName(QStringLiteral("udColumns"));
    m_previous->setObjectName(QStringLiteral("btnPrevious"));
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_sheetLabel->setObjectName(QStringLiteral("lblSheet"));

    auto *setup = new QPushButton(QStringLiteral("Setup Printer"));
    setup->setObjectName(QStringLiteral("btnSetup"));
    auto *printButton = new QPushButton(QStringLiteral("Print"));
    printButton->setObjectName(QStringLiteral("btnPrint"));
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a QDialog are auto-default, so Return in the scale field would also click
    // one of them.
    for (QPushButton *b : {setup, printButton, close, m_previous, m_next})
        b->setAutoDefault(false);

    auto *tools = new QHBoxLayout;
    tools->addWidget(setup);
    tools->addWidget(printButton);
    tools->addWidget(new QLabel(QStringLiteral("Scale")));
    tools->addWidget(m_scale);
    tools->addWidget(new QLabel(QStringLiteral("%")));
    tools->addWidget(new QLabel(QStringLiteral("Columns")));
    tools->addWidget(m_columns);
    tools->addStretch();
    tools->addWidget(m_previous);
    tools->addWidget(m_sheetLabel);
    tools->addWidget(m_next);
    tools->addWidget(close);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_view);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll, 1);

    connect(setup, &QPushButton::clicked, this, &TPrintTextDlg::setupPrinter);
    // The dialog closes only after a successful run; a failure leaves it open for another try.
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (print())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previous, &QPushButton::clicked, this, [this] { showSheet(m_sheet - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showSheet(m_sheet + 1); });
    connect(m_scale, &QLineEdit::returnPressed, this, &TPrintTextDlg::scaleEntered);
    connect(m_columns, &QSpinBox::valueChanged, this,
            [this](int columns) { setScale(m_job.Geometry.ScaleForColumns(columns)); });

    // The start scale must be in the job before printerChanged(), which passes m_job.Scale on to
    // setScale().
    m_job.Scale = m_job.Geometry.StartScale();
    printerChanged();
    resize(900, 700);
}

TPrintTextDlg::~TPrintTextDlg() = default;

void TPrintTextDlg::printerChanged()
{
    m_job.Geometry = SheetsOfPrinter(*m_printer, m_pageSize);
    // The printer counts pages from 1 and uses 0 for "no range", while the job counts from 0. With
    // 5 pages and a range of 2 to 9, FirstPage becomes 1 and LastPage 4. The lower bound FirstPage
    // + 1 keeps the range from being empty when the end lies before the start.
    const int from = m_printer->fromPage();
    const int to = m_printer->toPage();
    m_job.FirstPage = from > 0 ? std::min(from, m_pageCount) - 1 : 0;
    m_job.LastPage =
        to > 0 ? std::clamp(to, m_job.FirstPage + 1, m_pageCount) - 1 : m_pageCount - 1;
    {
        // A narrower range can change the value of the box; its signal would replace the current
        // scale by one derived from the columns.
        const QSignalBlocker block(m_columns);
        m_columns->setRange(1, m_job.Geometry.MaxColumns());
    }
    setScale(m_job.Scale);
}

void TPrintTextDlg::setScale(double scale)
{
    m_job.Scale = m_job.Geometry.Clamp(scale);
    m_scale->setText(QString::number(std::lround(m_job.Scale * 100)));
    {
        // Unblocked, the new column count would call setScale() again and overwrite a typed scale
        // with the one belonging to that count.
        const QSignalBlocker block(m_columns);
        m_columns->setValue(m_job.Geometry.Columns(m_job.Scale));
    }
    // Another scale can change the number of sheets, so the current one is kept only as far as it
    // still exists.
    showSheet(std::min(m_sheet, sheetCount() - 1));
}

void TPrintTextDlg::scaleEntered()
{
    bool ok = false;
    const double percent = m_scale->text().trimmed().toDouble(&ok);
    // Empty, unreadable, zero or negative input applies the current scale again, which also puts
    // its text back in the field.
    setScale(ok && percent > 0 ? percent / 100 : m_job.Scale);
}

void TPrintTextDlg::showSheet(int sheet)
{
    m_sheet = std::clamp(sheet, 0, sheetCount() - 1);
    const QSizeF size = m_job.Geometry.SheetSize();
    // Rounding up keeps a fractional edge of the sheet: a width of 793.2 gives 794 pixels.
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is turned into a pixmap.
        QPainter painter(&image);
        PaintSheet(painter, m_job, m_sheet);
    }
    m_view->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by default, so the label has to take the size of
    // the image here.
    m_view->resize(image.size());
    m_sheetLabel->setText(QStringLiteral("%1/%2").arg(m_sheet + 1).arg(sheetCount()));
    m_previous->setEnabled(m_sheet > 0);
    m_next->setEnabled(m_sheet + 1 < sheetCount());
}

void TPrintTextDlg::setupPrinter()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setMinMax(1, m_pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A cancelled dialog leaves geometry, range and scale as they were.
    if (dialog.exec() == QDialog::Accepted)
        printerChanged();
}

bool TPrintTextDlg::print()
{
    // The time is taken anew for each run, since the preview may have been open for a while.
    m_job.PrintedAt = QDateTime::currentDateTime();
    if (PrintSheets(*m_printer, m_job))
        return true;
    QMessageBox::critical(this, QStringLiteral("Error"),
                          QStringLiteral("The pages could not be printed."));
    return false;
}

} // namespace sg
