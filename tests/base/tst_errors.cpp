/*
 * Checks the text that belongs to each error code, the exception types that carry it, and the
 * packing of a dotted version into one number.
 */
#include "base/errors.h"
#include "base/version.h"

#include <QTest>

using namespace sg;

class TestErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << 0 << "No error.";
        QTest::newRow("4") << 4 << "Communication timeout.";
        QTest::newRow("17") << 17 << "User break.";
        QTest::newRow("23") << 23
                            << "Protocol unmatched. Please update firmware or select lower "
                               "protocol version.";
        QTest::newRow("25") << 25 << "Change TCP/IP box baudrate failure";
        // Codes outside the known range share one fallback text, while code() still returns the
        // number that was passed in.
        QTest::newRow("26") << 26 << "A miss-reported error.";
        QTest::newRow("-1") << -1 << "A miss-reported error.";
    }
    void messages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        const ESgappException e(code);
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }

    void userBreakIsAnException()
    {
        try {
            throw EUserBreak();
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("User break."));
        }
    }

    void versionNumber_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<uint>("number");
        // The top byte has its lowest bit set in these rows: 12 is read as 0x12 and gives 0x13, 2
        // gives 0x03, and 1 stays 0x01. The last part 45 becomes 0x45.
        QTest::newRow("digits read as hex") << "12.3.7.45" << 0x13030045u;
        QTest::newRow("ones") << "1.0.0.1" << 0x01000001u;
        QTest::newRow("c is ignored") << "2.5.99.1" << 0x03050001u;
        QTest::newRow("unreadable") << "x.y" << 0x01000001u;
    }
    void versionNumber()
    {
        QFETCH(QString, version);
        QFETCH(uint, number);
        QCOMPARE(uint(versionNumberOf(version)), number);
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "tst_errors.moc"
