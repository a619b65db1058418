/*
 * Checks the byte writer and reader against each other and against fixed byte sequences, including
 * how the reader refuses to run past its data. The text cases also depend on the current code
 * page, which is shared static state, so the case that changes it puts the default back.
 */
#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/codepage.h"
#include "base/errors.h"

#include <QTest>

using namespace sg;

class TestBytes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripLittleEndian()
    {
        QByteArray out;
        TByteWriter w(out);
        w.u8(0xAB);
        w.u16(0x1234);
        w.u32(0xDEADBEEF);
        w.i32(-2);
        // Low byte first: 0x1234 becomes 34 12, and -2 becomes fe ff ff ff in two's complement.
        QCOMPARE(out.toHex(), QByteArray("ab3412efbeaddefeffffff"));
        TByteReader r(out);
        QCOMPARE(r.u8(), 0xAB);
        QCOMPARE(r.u16(), 0x1234);
        QCOMPARE(r.u32(), 0xDEADBEEFu);
        QCOMPARE(r.i32(), -2);
        QVERIFY(r.atEnd());
    }

    void overrunRaisesTheFormatsError()
    {
        const QByteArray data("\x01\x02\x03", 3);
        TByteReader r(data, QStringLiteral("Bad font file"));
        r.u16();
        // One byte is left, so a two-byte read fails, and it must leave the position at 2 instead
        // of consuming that byte.
        QVERIFY_THROWS_EXCEPTION(Exception, r.u16());
        QCOMPARE(r.pos(), 2);
        try {
            r.bytes(2);
            QFAIL("no exception");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Bad font file"));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, r.bytes(-1));
        QVERIFY_THROWS_EXCEPTION(Exception, r.seek(4));
    }

    void subReaderStaysInsideItsChunk()
    {
        // The explicit length is needed because the zero bytes would otherwise end the literal.
        const QByteArray data("\x05\x00\x00\x00\xAA\xBB", 6);
        TByteReader r(data);
        TByteReader chunk = r.sub(4);
        QCOMPARE(chunk.u32(), 5u);
        QVERIFY_THROWS_EXCEPTION(Exception, chunk.u8());
        // Taking the chunk moved the outer reader past its four bytes, so it goes on at AA BB.
        QCOMPARE(r.u16(), 0xBBAA);
    }

    void countsAreBoundedByInput()
    {
        const QByteArray data(10, 'x');
        TByteReader r(data);
        // Ten bytes hold five items of two bytes, but not six. The later calls cover a negative
        // count, a huge count within its limit, and a count above its limit.
        QCOMPARE(r.checkedCount(5, 100, 2), 5);
        QVERIFY_THROWS_EXCEPTION(Exception, r.checkedCount(6, 100, 2));
        QVERIFY_THROWS_EXCEPTION(Exception, r.checkedCount(-1, 100));
        QVERIFY_THROWS_EXCEPTION(Exception, r.checkedCount(int64_t(1) << 40, int64_t(1) << 41));
        QVERIFY_THROWS_EXCEPTION(Exception, r.checkedCount(9, 8));
    }

    void textsInTheCodePage()
    {
        QCOMPARE(TCodePage::name(), QStringLiteral("windows-1252"));
        const QString text = QStringLiteral("Caf\u00e9 \u20ac");
        QByteArray out;
        TByteWriter w(out);
        w.shortString(text);
        w.lengthPrefixedText(text);
        // The first form has a one-byte length and the second a two-byte one, low byte first; in
        // this code page the euro sign is the single byte 80.
        QCOMPARE(out.toHex(), QByteArray("06436166e92080" "0600436166e92080"));
        TByteReader r(out);
        QCOMPARE(r.shortString(), text);
        QCOMPARE(r.lengthPrefixedText(), text);
        QVERIFY(!TCodePage::setName(QStringLiteral("no-such-code-page")));
        QCOMPARE(TCodePage::name(), QStringLiteral("windows-1252"));
    }

    void shortStringIsCutAtACharacterBoundary()
    {
        QVERIFY(TCodePage::setName(QStringLiteral("UTF-8")));
        const QString text = QString(254, QLatin1Char('a')) + QStringLiteral("\u00e9\u00e9");
        QByteArray out;
        TByteWriter(out).shortString(text);
        // The text takes 258 bytes in UTF-8. A cut at 255 would split the first two-byte letter,
        // so the length drops to 254.
        QCOMPARE(uint8_t(out[0]), 254);
        QCOMPARE(TByteReader(out).shortString(), QString(254, QLatin1Char('a')));
        QVERIFY(TCodePage::setName(TCodePage::defaultName()));
    }
};

QTEST_GUILESS_MAIN(TestBytes)
#include "tst_bytes.moc"
