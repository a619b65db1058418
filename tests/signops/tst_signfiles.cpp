/*
 * Checks how files and directories are laid out in bytes between the program and a sign, and which
 * names and replies are refused. Small helpers build stamps, file records and directory replies by
 * hand, so the decoders are tested against bytes that the encoders did not produce. The same
 * 28-byte record runs through uploads, the root directory and the older directory format. Refusals
 * are compared by message, using the failureOf helper from the test support code.
 */
#include "base/errors.h"
#include "signops/oldfilecommands.h"
#include "signops/signdirectory.h"
#include "signops/signfile.h"
#include "signops/signfilenames.h"
#include "support/failure.h"

#include "replysource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace sg;
using namespace sg::test;

namespace {

TSGFileTime Stamp20080305()
{
    TSGFileTime t;
    t.SetYear(2008);
    t.SetMonth(3);
    t.SetDay(5);
    t.SetHour(14);
    t.SetMinute(7);
    t.SetSecond(9);
    return t;
}

// Builds the bytes by shifting, low byte first, so the result does not depend on the byte order of
// the machine running the test.
QByteArray Le32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// A directory record as the sign sends it, padded to size bytes.
QByteArray Record(const QByteArray &name, uint8_t attr, uint32_t size, int recordSize = 28)
{
    // Name in bytes 0 to 11, attribute in 12, packed time in 13 to 17, two gap bytes, size in 20
    // to 23 and four last bytes, 28 in all. The gap and the last four hold conspicuous values
    // because the decoder must not depend on them.
    QByteArray r = name.leftJustified(12, '\0', true) + char(attr) + Stamp20080305().Bytes() +
                   QByteArray(2, '\x55') + Le32(size) + Le32(0xDEADBEEF);
    // Bytes past 28 are filled with 0x77, so a reader that steps by 28 instead of the record size
    // lands on junk.
    return r.leftJustified(recordSize, '\x77', true);
}

QByteArray Root(uint32_t headerLength, uint32_t count, uint32_t recordSize,
                const QByteArray &records, uint32_t total = 0, uint32_t free = 0)
{
    // The length prefix does not count itself. A headerLength above 16 adds filler that the reader
    // must skip, and one below 16 cuts off the last fields: 8 leaves just the count and the record
    // size.
    QByteArray header = Le32(count) + Le32(recordSize) + Le32(total) + Le32(free);
    header = header.leftJustified(headerLength, '\x66', true);
    return Le32(headerLength) + header + records;
}

} // namespace

class TestSignFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeStampPacksFieldsAndReadsBack()
    {
        const TSGFileTime t = Stamp20080305();
        // Fields are packed from the lowest bit up: second 6 bits, minute 6, hour 5, day 5, month
        // 4 and year 14, together 40 bits or five bytes. The year reaches past bit 32, hence the
        // 64-bit constants.
        const uint64_t bits =
            9 | (7ull << 6) | (14ull << 12) | (5ull << 17) | (3ull << 22) | (2008ull << 26);
        QByteArray expected;
        for (int i = 0; i < 5; ++i)
            expected += char(bits >> (8 * i));
        QCOMPARE(t.Bytes(), expected);

        const TSGFileTime back = TSGFileTime::FromBytes(expected);
        QCOMPARE(back.Year(), 2008);
        QCOMPARE(back.Month(), 3);
        QCOMPARE(back.Day(), 5);
        QCOMPARE(back.Hour(), 14);
        QCOMPARE(back.Minute(), 7);
        QCOMPARE(back.Second(), 9);
        QCOMPARE(back.Text(), QStringLiteral("2008.3.5 14:07"));
        QCOMPARE(back.LongText(), QStringLiteral("2008.3.5 14:07:09"));
    }

    void writingAFieldKeepsTheOtherBits_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::newRow("second") << 0 << 0 << 6;
        QTest::newRow("minute") << 1 << 6 << 6;
        QTest::newRow("hour") << 2 << 12 << 5;
        QTest::newRow("day") << 3 << 17 << 5;
        QTest::newRow("month") << 4 << 22 << 4;
        QTest::newRow("year") << 5 << 26 << 14;
    }
    void writingAFieldKeepsTheOtherBits()
    {
        QFETCH(int, field);
        QFETCH(int, offset);
        QFETCH(int, width);
        // The order must match the field numbers in the data rows, because the row's number picks
        // the setter.
        const std::array<void (TSGFileTime::*)(int), 6> setters = {
            &TSGFileTime::SetSecond, &TSGFileTime::SetMinute, &TSGFileTime::SetHour,
            &TSGFileTime::SetDay,    &TSGFileTime::SetMonth,  &TSGFileTime::SetYear};
        const uint64_t all = (uint64_t(1) << 40) - 1;
        const uint64_t fieldMask = ((uint64_t(1) << width) - 1) << offset;
        auto bitsOf = [](const TSGFileTime &t) {
            uint64_t bits = 0;
            const QByteArray b = t.Bytes();
            // The cast through uint8_t matters: a plain char of 0xFF could be sign-extended and
            // set all the higher bits.
            for (int i = 0; i < 5; ++i)
                bits |= uint64_t(uint8_t(b[i])) << (8 * i);
            return bits;
        };

        // Starting with every bit set makes a setter that clears a neighbour visible. The second
        // write starts from a zeroed field; for a width of 5 it passes 33, of which just the 1 may
        // remain.
        TSGFileTime t = TSGFileTime::FromBytes(QByteArray(5, '\xFF'));
        (t.*setters[size_t(field)])(0);
        QCOMPARE(bitsOf(t), all & ~fieldMask);
        // A value too wide for the field keeps only its low bits and spills into no neighbour.
        (t.*setters[size_t(field)])((1 << width) | 1);
        QCOMPARE(bitsOf(t), (all & ~fieldMask) | (uint64_t(1) << offset));
    }

    void timeStampTakesTheLocalTime()
    {
        // POSIX time zone strings count westward, so -3 means three hours ahead of UTC and
        // 11:07:09 becomes 14:07:09; the half second is dropped. tzset makes the C library read
        // the new value, which stays in force for the tests that follow.
        qputenv("TZ", "<+03>-3");
        tzset();
        const QDateTime utc(QDate(2008, 3, 5), QTime(11, 7, 9, 500), QTimeZone::utc());
        QCOMPARE(TSGFileTime::FromDateTime(utc), Stamp20080305());
    }

    void headerIsWrittenInWireLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("keepCase");
        QTest::addColumn<QByteArray>("nameBytes");
        QTest::newRow("twelve characters, no terminator")
            << "ABCDEFGHIJKL" << true << QByteArray("ABCDEFGHIJKL");
        // The length is given because a constructor that looks for the terminator would drop the
        // final zero, leaving the expected name one byte short of its 12-byte field.
        QTest::newRow("short name lower-cased")
            << "AUTORUN.RDF" << false << QByteArray("autorun.rdf\0", 12);
    }
    void headerIsWrittenInWireLayout()
    {
        QFETCH(QString, name);
        QFETCH(bool, keepCase);
        QFETCH(QByteArray, nameBytes);
        TSGFile f;
        f.Name = name;
        f.KeepCase = keepCase;
        f.Attr = 32;
        f.Time = Stamp20080305();
        f.Data = "hello";
        // Size and checksum go out low byte first, so 5 becomes 05 00 00 00 and 0x3610A686 becomes
        // 86 A6 10 36.
        f.Size = 5;
        // CRC-32 of "hello" is 0x3610A686.
        const QByteArray expected = nameBytes + char(32) + Stamp20080305().Bytes() +
                                    QByteArray(2, '\0') + QByteArray::fromHex("05000000") +
                                    QByteArray::fromHex("86a61036");
        QCOMPARE(EncodeFileHeader(f), expected);
        QCOMPARE(EncodeFileHeader(f).size(), kFileHeaderBytes);
    }

    void receivedRecordIsReadInItsFirst28Bytes()
    {
        QByteArray withJunkName = Record("a.txt", 0, 1300, 40);
        // "a.txt" fills bytes 0 to 4 and byte 5 is its terminator, so the junk lies behind the end
        // of the name and must be ignored.
        withJunkName.replace(6, 3, "XYZ");
        const TSGFile f = DecodeFileRecord(withJunkName, "bad");
        QCOMPARE(f.Name, QStringLiteral("a.txt"));
        QCOMPARE(f.Attr, uint8_t(0));
        QCOMPARE(f.Time, Stamp20080305());
        QCOMPARE(f.Size, 1300u);

        QCOMPARE(DecodeFileRecord(Record("ABCDEFGHIJKL", 32, 7), "bad").Name,
                 QStringLiteral("ABCDEFGHIJKL"));
        // 23 bytes end one short of the complete size field. The caller's own text becomes the
        // refusal message, so each kind of reply can report damage in its own words.
        QCOMPARE(failureOf([] { DecodeFileRecord(Record("a", 0, 1).left(23), "bad"); }),
                 QStringLiteral("bad"));
    }

    void signFileNamesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString unusable = QStringLiteral("File name \"%1\" cannot be used on the sign.");
        // Exactly 12 characters including the dot is the longest name that fits the record's name
        // field; the thirteen-character row below goes one over and gets its own message.
        QTest::newRow("twelve") << "abcdefgh.txt"
                                << "";
        QTest::newRow("dot file") << ".profile"
                                  << "";
        QTest::newRow("thirteen") << "abcdefghi.txt"
                                  << "File name \"abcdefghi.txt\" is longer than 12 characters.";
        QTest::newRow("empty") << "" << unusable.arg("");
        QTest::newRow("space") << "my file" << unusable.arg("my file");
        QTest::newRow("channel") << "$CMD$" << unusable.arg("$CMD$");
        QTest::newRow("control") << "a\tb" << unusable.arg("a\tb");
        QTest::newRow("not in code page") << "\u540d.txt" << unusable.arg("\u540d.txt");
    }
    void signFileNamesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QCOMPARE(failureOf([&] { CheckSignFileName(name); }), refusal);
    }

    void namesFromTheSignBecomePlainLocalNames_data()
    {
        QTest::addColumn<QString>("signName");
        QTest::addColumn<QString>("local");
        QTest::newRow("plain") << "a.txt"
                               << "a.txt";
        QTest::newRow("dot file") << ".profile"
                                  << ".profile";
        QTest::newRow("climbing") << "../../x"
                                  << "x";
        QTest::newRow("absolute") << "/etc/x"
                                  << "x";
        QTest::newRow("backslashes") << "..\\..\\y.bmp"
                                     << "y.bmp";
        QTest::newRow("parent") << ".."
                                << "";
        QTest::newRow("dot") << "a/."
                             << "";
        QTest::newRow("folder") << "etc/"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void namesFromTheSignBecomePlainLocalNames()
    {
        QFETCH(QString, signName);
        QFETCH(QString, local);
        const QString folder = QStringLiteral("/tmp/target");
        // An empty expectation stands for a name with no usable last part, which must be refused
        // rather than resolve to the folder itself or its parent. For other names the part after
        // the last slash or backslash is kept, so the file lands directly in the folder.
        if (local.isEmpty()) {
            QVERIFY(!failureOf([&] { LocalFilePath(folder, signName); }).isEmpty());
            return;
        }
        QCOMPARE(LocalFileName(signName), local);
        QCOMPARE(LocalFilePath(folder, signName), folder + u'/' + local);
    }

    void firmwareNamesAreSystemFiles()
    {
        QCOMPARE(AttrForName("SG.SYS", 0), kSystemFileAttr);
        QCOMPARE(AttrForName("fonts.lst", 32), uint8_t(32));
        // The extension decides, not the start of the name; for names without it the given
        // attribute is passed through.
        QCOMPARE(AttrForName("sys.txt", 0), uint8_t(0));
    }

    void localFileBecomesAnUploadRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("FIRM.SYS");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("firmware");
        }
        // The time is set in a second step, after the first handle has closed, since writing out
        // the contents would update it again. ReadWrite is used there because WriteOnly alone
        // would truncate the file.
        const QDateTime mtime(QDate(2008, 3, 5), QTime(14, 7, 9));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(mtime, QFileDevice::FileModificationTime));
        }
        // An empty second argument takes the name from the path, while a given one replaces it.
        // KeepCase is set, so the header encoder will not lower-case the name.
        const TSGFile f = LoadLocalFile(path, QString(), 0);
        QCOMPARE(f.Name, QStringLiteral("FIRM.SYS"));
        QCOMPARE(f.Attr, kSystemFileAttr);
        QCOMPARE(f.Data, QByteArray("firmware"));
        QCOMPARE(f.Size, 8u);
        QCOMPARE(f.Time, TSGFileTime::FromDateTime(mtime));
        QVERIFY(f.KeepCase);
        QCOMPARE(LoadLocalFile(path, "other.bin", 0).Name, QStringLiteral("other.bin"));

        QCOMPARE(failureOf([&] { LoadLocalFile(dir.filePath("missing"), {}, 0); }),
                 QStringLiteral("File IO error."));
    }

    void rootDirectoryIsRead()
    {
        // Records of 32 bytes and a header of 24 are both larger than the known fields, so the
        // second file is found only if the reader uses the sizes stated in the reply.
        const QByteArray records = Record("a.txt", 0, 1300, 32) + Record("SG.SYS", 32, 7, 32);
        const TSignDirectory dir = DecodeRootDirectory(Root(24, 2, 32, records, 9000, 4000));
        QCOMPARE(dir.FileCount, 2u);
        QCOMPARE(dir.RecordSize, 32u);
        QCOMPARE(dir.TotalBytes, 9000u);
        QCOMPARE(dir.FreeBytes, 4000u);
        QCOMPARE(dir.Files.size(), 2);
        QCOMPARE(dir.Files[1].Name, QStringLiteral("SG.SYS"));
        QCOMPARE(dir.Files[1].Attr, uint8_t(32));
        QCOMPARE(dir.Files[0].Size, 1300u);

        const TSignDirectory empty = DecodeRootDirectory(Root(16, 0, 28, {}, 9000, 9000));
        QVERIFY(empty.Files.isEmpty());

        // A short header: the fields it does not hold read as 0.
        const TSignDirectory shortHeader = DecodeRootDirectory(Root(8, 1, 28, Record("b", 0, 1)));
        QCOMPARE(shortHeader.Files.size(), 1);
        QCOMPARE(shortHeader.TotalBytes, 0u);
    }

    void hostileRootDirectoryIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray one = Record("a.txt", 0, 1);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("huge header length") << Le32(0xFFFFFFF0) + QByteArray(16, '\0');
        QTest::newRow("header past the end") << Root(16, 0, 28, {}).left(12);
        QTest::newRow("huge count") << Root(16, 0xFFFFFFFF, 28, one);
        // Three records of 28 bytes need 84, but 56 are present.
        QTest::newRow("count beyond the data") << Root(16, 3, 28, one + one);
        QTest::newRow("record size 0") << Root(16, 1, 0, one);
        // The data is padded to a full 256 bytes, so the record size alone is the reason for the
        // refusal.
        QTest::newRow("record size 256") << Root(16, 1, 256, one.leftJustified(256, '\0'));
        // Two records of 14 bytes add up to the 28 present, so a check of the total would pass;
        // each record must also be long enough to hold the fields.
        QTest::newRow("record too short") << Root(16, 2, 14, one);
        QTest::newRow("truncated record") << Root(16, 1, 28, one.left(27));
    }
    void hostileRootDirectoryIsRefused()
    {
        QFETCH(QByteArray, data);
        QCOMPARE(failureOf([&] { DecodeRootDirectory(data); }), DamagedDirectoryMessage());
    }

    void oldDirectoryIsReadRecordByRecord()
    {
        // The older header is three bytes: a 16-bit count, low byte first, and one byte for the
        // record size. 02 00 1E means two records of 30 bytes.
        TReplySource source(QByteArray::fromHex("02001e") + Record("a.txt", 0, 1300, 30) +
                            Record("b.bmp", 0, 20, 30) + "tail");
        TReplyReader in = source.Reader();
        const TOldDirectoryHeader header = ReadOldDirectoryHeader(in);
        QCOMPARE(header.FileCount, uint16_t(2));
        QCOMPARE(ReadOldDirectoryRecord(in, header).Name, QStringLiteral("a.txt"));
        QCOMPARE(ReadOldDirectoryRecord(in, header).Size, 20u);
        // The padding of each record is consumed, but the four bytes of "tail" are left for
        // whoever reads next.
        QCOMPARE(source.Consumed(), 3 + 60);

        // A record size of 0x10 is refused while the header is read, although 16 bytes do follow,
        // because no file record fits in it.
        TReplySource tooShort(QByteArray::fromHex("010010") + QByteArray(16, 'a'));
        TReplyReader shortIn = tooShort.Reader();
        QCOMPARE(failureOf([&] { ReadOldDirectoryHeader(shortIn); }), DamagedReplyMessage());

        // This header is valid, with one record of 0x1C or 28 bytes, but 20 arrive; the failure
        // therefore comes from reading the record, not the header.
        TReplySource cut(QByteArray::fromHex("01001c") + Record("a", 0, 1).left(20));
        TReplyReader cutIn = cut.Reader();
        const TOldDirectoryHeader cutHeader = ReadOldDirectoryHeader(cutIn);
        QCOMPARE(failureOf([&] { ReadOldDirectoryRecord(cutIn, cutHeader); }),
                 DamagedReplyMessage());
    }
};

QTEST_GUILESS_MAIN(TestSignFiles)
#include "tst_signfiles.moc"
