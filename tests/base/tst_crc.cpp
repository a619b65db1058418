/*
 * Checks both checksums against known values, and that feeding data in pieces gives the same
 * result as one call.
 */
#include "base/crc.h"

#include <QTest>

using namespace sg;

class TestCrc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void knownAnswers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<uint>("crc16");
        QTest::addColumn<uint>("crc32");
        QTest::newRow("check") << QByteArray("123456789") << 0x906Eu << 0xCBF43926u;
        QTest::newRow("empty") << QByteArray() << 0x0000u << 0x00000000u;
        // A checksum that started from zero without inversion would stay zero here, so this row
        // pins the starting state.
        QTest::newRow("zero") << QByteArray(1, '\0') << 0xF078u << 0xD202EF8Du;
    }
    void knownAnswers()
    {
        QFETCH(QByteArray, input);
        QFETCH(uint, crc16);
        QFETCH(uint, crc32);
        QCOMPARE(uint(TCRC16::of(input)), crc16);
        QCOMPARE(uint(TCRC32::of(input)), crc32);
    }

    void incrementalEqualsWhole()
    {
        const QByteArray data = QByteArray("The quick brown fox jumps over the lazy dog").repeated(7);
        TCRC16 c16;
        TCRC32 c32;
        // The 301 bytes go in as 23 pieces of 13 and a last one of 2, which qMin keeps within the
        // data.
        for (qsizetype i = 0; i < data.size(); i += 13) {
            c16.add(QByteArrayView(data).sliced(i, qMin<qsizetype>(13, data.size() - i)));
            c32.add(QByteArrayView(data).sliced(i, qMin<qsizetype>(13, data.size() - i)));
        }
        QCOMPARE(c16.value(), TCRC16::of(data));
        QCOMPARE(c32.value(), TCRC32::of(data));
        c16.reset();
        c32.reset();
        // After a reset the value must match that of empty input, with nothing left from the
        // earlier pieces.
        QCOMPARE(c16.value(), TCRC16::of({}));
        QCOMPARE(c32.value(), TCRC32::of({}));
    }
};

QTEST_GUILESS_MAIN(TestCrc)
#include "tst_crc.moc"
