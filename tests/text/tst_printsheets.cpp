/*
 * Checks how message pages are laid out in a grid on printed sheets, and which scales are allowed.
 * Sizes in printer dots are first divided by the dots per pixel, so the sheet of 2000 x 6000 dots
 * at 2 x 4 behaves like one of 1000 x 1500. The margin is 32 on each side, and every page brings a
 * gap of 32 that grows with the scale. Columns, rows, sheets, limits and cell positions all follow
 * from these numbers.
 */
#include "text/printsheets.h"

#include <QTest>

using namespace sg;

class TestPrintSheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // At scale 1 a page of 96 x 16 takes 128 across and 48 down with its gaps. The last column
    // needs no gap after it, so (936 + 32) / 128 gives 7 columns; every row needs one, so 1436 /
    // 48 gives 29 rows. That makes 203 pages to a sheet, and page 204 starts a second one.
    void sheetsOfPages_data()
    {
        QTest::addColumn<QSizeF>("printerPage");
        QTest::addColumn<QSizeF>("dotsPerPixel");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sheets");

        const QSizeF one(1, 1);
        QTest::newRow("small pages, one sheet")
            << QSizeF(1000, 1500) << one << QSizeF(96, 16) << 1.0 << 2 << 7 << 29 << 1;
        QTest::newRow("one sheet full")
            << QSizeF(1000, 1500) << one << QSizeF(96, 16) << 1.0 << 203 << 7 << 29 << 1;
        QTest::newRow("one page more")
            << QSizeF(1000, 1500) << one << QSizeF(96, 16) << 1.0 << 204 << 7 << 29 << 2;
        // An empty document still counts as one sheet.
        QTest::newRow("no pages still a sheet")
            << QSizeF(1000, 1500) << one << QSizeF(96, 16) << 1.0 << 0 << 7 << 29 << 1;
        QTest::newRow("300 dpi A4") << QSizeF(2480, 3508) << QSizeF(3.125, 3.125) << QSizeF(96, 16)
                                    << 1.0 << 111 << 5 << 22 << 2;
        QTest::newRow("large pages")
            << QSizeF(1000, 1500) << one << QSizeF(512, 256) << 1.0 << 9 << 1 << 4 << 3;
        QTest::newRow("doubled scale")
            << QSizeF(1000, 1500) << one << QSizeF(96, 16) << 2.0 << 60 << 3 << 14 << 2;
        // 936 / 2048 is the scale at which the page exactly fills the width between the margins.
        QTest::newRow("page wider than the sheet")
            << QSizeF(1000, 1500) << one << QSizeF(2048, 64) << 936.0 / 2048 << 40 << 1 << 32 << 2;
        QTest::newRow("uneven printer dots")
            << QSizeF(2000, 6000) << QSizeF(2, 4) << QSizeF(96, 16) << 0.5 << 900 << 14 << 59 << 2;
    }
    void sheetsOfPages()
    {
        QFETCH(QSizeF, printerPage);
        QFETCH(QSizeF, dotsPerPixel);
        QFETCH(QSizeF, page);
        QFETCH(double, scale);
        QFETCH(int, pages);
        const TPrintSheets sheets(printerPage, dotsPerPixel, page);
        QTEST(sheets.Columns(scale), "columns");
        QTEST(sheets.Rows(scale), "rows");
        QTEST(sheets.Sheets(pages, scale), "sheets");
    }

    // The largest scale fits a single page between the margins, by width or height, whichever is
    // tighter: 936 / 96 = 9.75. The smallest is one printer dot per pixel along the coarser axis,
    // so 2 x 4 dots give 0.5.
    void scaleLimits_data()
    {
        QTest::addColumn<QSizeF>("printerPage");
        QTest::addColumn<QSizeF>("dotsPerPixel");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("smallest");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("maxColumns");

        QTest::newRow("screen resolution")
            << QSizeF(1000, 1500) << QSizeF(1, 1) << QSizeF(96, 16) << 9.75 << 1.0 << 1.0 << 7;
        QTest::newRow("finer printer")
            << QSizeF(2000, 6000) << QSizeF(2, 4) << QSizeF(96, 16) << 9.75 << 0.5 << 1.0 << 14;
        // Here the largest scale is below 1, and it pulls the smallest and the starting scale down
        // with it; otherwise the limits would cross.
        QTest::newRow("page larger than sheet")
            << QSizeF(1000, 1500) << QSizeF(1, 1) << QSizeF(2048, 64) << 936.0 / 2048
            << 936.0 / 2048 << 936.0 / 2048 << 1;
        // The height gives 936 / 468 = 2, less than the 936 / 64 that the width would allow.
        QTest::newRow("height decides")
            << QSizeF(1000, 1000) << QSizeF(1, 1) << QSizeF(64, 468) << 2.0 << 1.0 << 1.0 << 10;
    }
    void scaleLimits()
    {
        QFETCH(QSizeF, printerPage);
        QFETCH(QSizeF, dotsPerPixel);
        QFETCH(QSizeF, page);
        QFETCH(double, largest);
        QFETCH(double, smallest);
        QFETCH(double, start);
        const TPrintSheets sheets(printerPage, dotsPerPixel, page);
        QCOMPARE(sheets.LargestScale(), largest);
        QCOMPARE(sheets.SmallestScale(), smallest);
        QCOMPARE(sheets.StartScale(), start);
        QTEST(sheets.MaxColumns(), "maxColumns");
    }

    void columnsSetTheScale_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("scale");
        QTest::newRow("one column fills the width") << 1 << 9.75;
        // Three pages and the two gaps between them are 3 * 96 + 2 * 32 = 352 wide and have to
        // fill 936.
        QTest::newRow("three columns") << 3 << 936.0 / 352;
        QTest::newRow("more than fit stops at the smallest") << 20 << 1.0;
    }
    void columnsSetTheScale()
    {
        QFETCH(int, columns);
        const TPrintSheets sheets(QSizeF(1000, 1500), QSizeF(1, 1), QSizeF(96, 16));
        const double scale = sheets.ScaleForColumns(columns);
        QTEST(scale, "scale");
        // The scale fills the width exactly, so a small rounding error could cost a column; going
        // back through Columns() catches that. Twenty columns are left out because only 7 fit.
        if (columns <= sheets.MaxColumns())
            QCOMPARE(sheets.Columns(scale), columns);
    }

    void clampKeepsTheScaleBetweenTheLimits()
    {
        const TPrintSheets sheets(QSizeF(1000, 1500), QSizeF(1, 1), QSizeF(96, 16));
        QCOMPARE(sheets.Clamp(100), 9.75);
        QCOMPARE(sheets.Clamp(0.1), 1.0);
        QCOMPARE(sheets.Clamp(3), 3.0);
    }

    void cellsRunAcrossThenDown()
    {
        const TPrintSheets sheets(QSizeF(1000, 1500), QSizeF(1, 1), QSizeF(96, 16));
        QCOMPARE(sheets.Cell(0, 1.0), QRectF(32, 64, 96, 16));
        // Cell 8 is the second in the second row: 32 + 128 across and 64 + 48 down.
        QCOMPARE(sheets.Cell(8, 1.0), QRectF(160, 112, 96, 16));
        // At scale 2 the gap above the first row doubles too, while the margin of 32 stays.
        QCOMPARE(sheets.Cell(1, 2.0), QRectF(32 + 256, 32 + 64, 192, 32));
        // The last cell of a full sheet stays inside the margin.
        const QRectF last = sheets.Cell(7 * 29 - 1, 1.0);
        QVERIFY(last.right() <= 1000 - 32);
        QVERIFY(last.bottom() <= 1500 - 32);
    }
};

QTEST_GUILESS_MAIN(TestPrintSheets)
#include "tst_printsheets.moc"
