/*
 * Checks how one chosen file name yields a name for each page: a final 1 that follows a non-digit
 * is replaced by the page number, and otherwise a space and the number are added before the
 * extension.
 */
#include "text/pageimagenames.h"

#include <QTest>

using namespace sg;

class TestPageImageNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesOfEveryPage_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("offered name, first page") << "/d/Page1.bmp" << 1 << "/d/Page1.bmp";
        QTest::newRow("offered name, next pages") << "/d/Page1.bmp" << 2 << "/d/Page2.bmp";
        QTest::newRow("two digits") << "/d/Page1.bmp" << 12 << "/d/Page12.bmp";
        QTest::newRow("name without a number") << "/d/Sign.bmp" << 3 << "/d/Sign 3.bmp";
        // Replacing the last 1 of 11 would turn Page11 into Page12, as if the name belonged to
        // page 12 of another series.
        QTest::newRow("1 after a digit is kept") << "/d/Page11.bmp" << 2 << "/d/Page11 2.bmp";
        QTest::newRow("other final digit") << "/d/Page2.bmp" << 1 << "/d/Page2 1.bmp";
        // A lone 1 has no character before it, so it counts as the name itself.
        QTest::newRow("only a 1") << "/d/1.bmp" << 2 << "/d/1 2.bmp";
        QTest::newRow("other extension kept") << "/d/Shot1.png" << 2 << "/d/Shot2.png";
        QTest::newRow("no extension") << "/d/Page1" << 4 << "/d/Page4";
        // The dot belongs to the folder, so the number goes at the very end.
        QTest::newRow("dotted folder, plain name") << "/d.x1/Page" << 2 << "/d.x1/Page 2";
        QTest::newRow("only the last extension goes") << "/d/a.b1.bmp" << 3 << "/d/a.b3.bmp";
    }
    void namesOfEveryPage()
    {
        QFETCH(QString, chosen);
        QFETCH(int, page);
        QTEST(AllPagesImagePath(chosen, page), "expected");
    }
};

QTEST_GUILESS_MAIN(TestPageImageNames)
#include "tst_pageimagenames.moc"
