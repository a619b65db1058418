#pragma once

#include "text/ui/sheetpainter.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace sg {

// "Print Preview": the pages of a text laid out on the printer's sheets, one sheet shown at a
// time, at a scale the operator sets in percent or by the number of columns.
class TPrintTextDlg : public QDialog {
    Q_OBJECT
public:
    // pageImage paints a page (from 0) of pageSize; pageCount pages in all.
    TPrintTextDlg(std::unique_ptr<QPrinter> printer, const QString &fileName, QSize pageSize,
                  int pageCount, std::function<QImage(int page)> pageImage,
                  QWidget *parent = nullptr);
    ~TPrintTextDlg() override;

    QPrinter &printer() { return *m_printer; }
    double scale() const { return m_job.Scale; }
    // Kept between the smallest and largest scale.
    void setScale(double scale);
    int sheetCount() const { return m_job.SheetCount(); }
    int currentSheet() const { return m_sheet; }
    const TSheetJob &job() const { return m_job; }

    // "Setup Printer": the printer and the page range.
    void setupPrinter();
    // Takes the printer's sheet size and page range anew.
    void printerChanged();
    // "Print": every sheet of the range; false (with a message) when printing failed.
    bool print();

private:
    void showSheet(int sheet);
    void scaleEntered();

    std::unique_ptr<QPrinter> m_printer;
    QSize m_pageSize;
    int m_pageCount;
    TSheetJob m_job;
    int m_sheet = 0;
    QLabel *m_view;
    QLineEdit *m_scale;
    QSpinBox *m_columns;
    QLabel *m_sheetLabel;
    QPushButton *m_previous;
    QPushButton *m_next;
};

} // namespace sg
