/*
 * Checks the bytes of the schedule built for a text message: 28 bytes, then 48, then 52 for each
 * page.
 */
#include "hexfixture.h"

#include "text/textautorun.h"

#include <QTest>

using namespace sg;

class TestTextAutorun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoPageMessage()
    {
        QCOMPARE(BuildTextSchedule(2, 128, 32).toHex(' '),
                 HexFixture("text-schedule-2pages.rdf.hex").toHex(' '));
    }

    void recordsFollowThePages()
    {
        const QByteArray one = BuildTextSchedule(1, 1024, 256);
        QCOMPARE(one.size(), 28 + 48 + 52);
        // Width and height are 32-bit little-endian, so 1024 (0x400) reads 00 04 00 00.
        QCOMPARE(one.mid(28 + 40, 8).toHex(), QByteArray("0004000000010000"));
        const QByteArray many = BuildTextSchedule(12, 64, 16);
        QCOMPARE(many.size(), 28 + 48 + 12 * 52);
        QCOMPARE(many.mid(28 + 4, 4).toHex(), QByteArray("0c000000"));
        // Names count from zero: the twelfth page is 0011.emb.
        QCOMPARE(many.mid(28 + 48 + 11 * 52, 12), QByteArray("0011.emb\0\0\0\0", 12));
        QCOMPARE(BuildTextSchedule(0, 64, 16).size(), 28 + 48);
    }
};

QTEST_GUILESS_MAIN(TestTextAutorun)
#include "tst_textautorun.moc"
