/*
 * Checks a text print dialog from end to end: it prints to a PDF, renders that PDF back into
 * images and holds both the dialog's own sheet count and the number of images against the expected
 * one. A data table drives this path through page ranges, scales and column counts. A second test
 * works the scale field and the sheet buttons without printing. Both tests feed the dialog solid
 * red pages, so that a printed sheet can be told from a blank one.
 */
#include "text/ui/printtextdlg.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;

namespace {

std::unique_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    // The expected sheet counts and scale limits are worked out for 300 dpi on A4, so a change
    // here or to the page size calls for new numbers in the tests.
    printer->setResolution(300);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

QImage redPage(int)
{
    QImage page(96, 16, QImage::Format_RGB32);
    page.fill(Qt::red);
    return page;
}

// The sheets of a PDF file as pdftoppm renders them.
QList<QImage> renderedSheets(const QString &pdf, const QString &folder)
{
    QProcess tool;
    // At 48 dpi a 96 x 16 page printed at 100% still covers about 48 x 8 pixels, enough for
    // hasRed() to find.
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-png"), pdf,
                folder + QStringLiteral("/sheet")});
    // A tool that can not start, runs longer than 60 seconds or reports an error gives an empty
    // list. The sheet count then fails, since each data row expects at least one sheet.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    QList<QImage> sheets;
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({QStringLiteral("sheet*.png")}, QDir::Files, QDir::Name))
        sheets << QImage(dir.filePath(name));
    return sheets;
}

bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margins let a slightly altered red pass, but neither white paper nor black
            // print.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    }
    return false;
}

} // namespace

class TestTextPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips all tests of the class, also the one that does not print.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
    }

    // A4 at 300 dpi prints on 2395 x 3424 dots, a sheet of 766.4 x 1095.68 screen pixels.
    void printedSheetsOfTheRange_data()
    {
        QTest::addColumn<QSize>("pageSize");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("columns"); // 0: the starting scale; -1: the largest
        QTest::addColumn<int>("sheets");
        const QSize wide(96, 16);
        // A range from 0 to 0 is QPrinter's way to say that no range is set, so all pages are
        // printed.
        QTest::newRow("5 x 21 pages at 100%") << wide << 3 << 0 << 0 << 0 << 1;
        // A full sheet takes 5 x 21 = 105 pages, so page 106 needs a second one.
        QTest::newRow("5 x 21 pages, one more") << wide << 106 << 0 << 0 << 0 << 2;
        QTest::newRow("largest scale, two rows") << wide << 3 << 0 << 0 << -1 << 2;
        QTest::newRow("largest scale, one square page")
            << QSize(512, 512) << 3 << 0 << 0 << -1 << 3;
        QTest::newRow("range of three") << wide << 5 << 2 << 4 << -1 << 2;
        // The range is cut to the pages there are: 2 to 6 makes five pages, at two a sheet 3
        // sheets.
        QTest::newRow("range past the end") << wide << 6 << 2 << 99 << -1 << 3;
        // Two columns of six rows hold 12 pages, so 25 pages fill two sheets and leave one page
        // for a third.
        QTest::newRow("two columns, six rows") << wide << 25 << 0 << 0 << 2 << 3;
    }
    void printedSheetsOfTheRange()
    {
        QFETCH(QSize, pageSize);
        QFETCH(int, pages);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, columns);
        // Declared before the dialog, so the folder is removed only after the dialog and its
        // printer are gone.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const auto page = [pageSize](int) {
            QImage image(pageSize, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
        TPrintTextDlg dialog(pdfPrinter(pdf), QStringLiteral("hello.sgt"), pageSize, pages, page);
        dialog.printer().setFromTo(from, to);
        // The range was set on the printer itself, so the dialog must be told before its sheet
        // count is read.
        dialog.printerChanged();
        if (columns < 0)
            dialog.setScale(1000);
        else if (columns > 0)
            dialog.findChild<QSpinBox *>(QStringLiteral("udColumns"))->setValue(columns);
        // The preview shows the sheets it will print.
        QTEST(dialog.sheetCount(), "sheets");
        QVERIFY(dialog.print());

        const QList<QImage> sheets = renderedSheets(pdf, dir.path());
        QTEST(int(sheets.size()), "sheets");
        for (const QImage &sheet : sheets)
            QVERIFY(hasRed(sheet));
    }

    void scaleStaysBetweenItsLimits()
    {
        QTemporaryDir dir;
        TPrintTextDlg dialog(pdfPrinter(dir.filePath(QStringLiteral("x.pdf"))),
                             QStringLiteral("x.sgt"), QSize(96, 16), 300, &redPage);
        const TPrintSheets &g = dialog.job().Geometry;
        // The dialog's scale is a factor while the edit field shows percent: 1.0 reads as 100.
        QCOMPARE(dialog.scale(), 1.0);
        auto *scale = dialog.findChild<QLineEdit *>(QStringLiteral("edScale"));
        QCOMPARE(scale->text(), QStringLiteral("100"));
        scale->setText(QStringLiteral("5"));
        QTest::keyClick(scale, Qt::Key_Return);
        QCOMPARE(dialog.scale(), g.SmallestScale());
        QCOMPARE(scale->text(), QStringLiteral("32"));
        scale->setText(QStringLiteral("100000"));
        QTest::keyClick(scale, Qt::Key_Return);
        QCOMPARE(dialog.scale(), g.LargestScale());
        // Two of the wide pages still fit one above the other.
        QCOMPARE(dialog.sheetCount(), 150);

        auto *next = dialog.findChild<QWidget *>(QStringLiteral("btnNext"));
        auto *previous = dialog.findChild<QWidget *>(QStringLiteral("btnPrevious"));
        QVERIFY(!previous->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        // Sheets count from 0 in the dialog but from 1 in the label, so sheet 1 reads as 2/150.
        QCOMPARE(dialog.currentSheet(), 1);
        QVERIFY(previous->isEnabled());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblSheet"))->text(),
                 QStringLiteral("2/150"));
    }
};

QTEST_MAIN(TestTextPrint)
#include "tst_textprint.moc"
