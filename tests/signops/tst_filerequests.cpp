/*
 * Checks the bytes of the file commands sent to a sign and the reading of its replies, with no
 * sign attached. Newer requests pair a code with a body and work on a handle: open or create, then
 * read or write in chunks, then close. The old commands are one letter followed by fixed-width
 * fields. Replies are fed from a TReplySource through a TReplyReader, and Consumed() shows how far
 * reading went. The command channel texts and error code come last.
 */
#include "base/errors.h"
#include "signops/commandchannel.h"
#include "signops/filerequests.h"
#include "signops/oldfilecommands.h"
#include "signops/signfilenames.h"
#include "support/failure.h"

#include "replysource.h"

#include <QTest>

using namespace sg;
using namespace sg::test;

// Registers the type for the test table; it is done at global scope, as the macro requires.
Q_DECLARE_METATYPE(sg::TFileRequestKind)

namespace {

TSGFile SmallFile()
{
    TSGFile f;
    f.Name = QStringLiteral("a.txt");
    f.Data = "hi";
    f.Size = 2;
    f.KeepCase = true;
    return f;
}

// A reply header as the sign sends it: name, attribute, time, two bytes, size, CRC.
QByteArray ReplyHeader(uint32_t size)
{
    // The parts add up to 28 bytes: 12 + 6 + 2 + 4 + 4. The size goes low byte first, so 1300
    // (0x514) becomes 14 05 00 00.
    return QByteArray("a.txt").leftJustified(12, '\0') + QByteArray(6, '\0') +
           QByteArray::fromHex("0000") + char(size) + char(size >> 8) + char(size >> 16) +
           char(size >> 24) + QByteArray(4, '\0');
}

} // namespace

class TestFileRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestsCarryTheirBodies_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // Create and open share the code 'E'; the first letter of the body tells them apart, W for
        // writing and R for reading.
        const TFileRequest create = CreateForWritingRequest(SmallFile());
        QTest::newRow("create") << int(create.Code) << create.Body
                                << "W\x1c" + EncodeFileHeader(SmallFile());
        const TFileRequest write = WriteRequest(7, 512, "abc");
        // Three numbers of four bytes, low byte first, precede the data: handle 7, offset 512
        // (0x200) and length 3.
        QTest::newRow("write") << int(write.Code) << write.Body
                               << QByteArray::fromHex("070000000002000003000000") + "abc";
        const TFileRequest open = OpenForReadingRequest("autorun.rdf");
        // The explicit length 13 keeps the closing zero byte: the letter, 11 characters of name
        // and the zero.
        QTest::newRow("open") << int(open.Code) << open.Body << QByteArray("Rautorun.rdf\0", 13);
        const TFileRequest read = ReadRequest(7, 1024, 276);
        // Same layout as a write without data: handle 7, offset 1024 (0x400), length 276 (0x114).
        QTest::newRow("read") << int(read.Code) << read.Body
                              << QByteArray::fromHex("070000000004000014010000");
        const TFileRequest close = CloseRequest(7);
        QTest::newRow("close") << int(close.Code) << close.Body << QByteArray::fromHex("07000000");
    }
    void requestsCarryTheirBodies()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        const QHash<QString, char> codes = {
            {"create", 'E'}, {"write", 'H'}, {"open", 'E'}, {"read", 'G'}, {"close", 'F'}};
        // Looked up by the row's name, so a new row needs an entry in codes; otherwise value()
        // returns a zero character and the comparison fails.
        QCOMPARE(char(code), codes.value(QTest::currentDataTag()));
        QCOMPARE(body, expected);
    }

    void nonZeroStatusGivesTheRequestsMessage_data()
    {
        QTest::addColumn<TFileRequestKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("create") << TFileRequestKind::Create << "Fail to create file.";
        QTest::newRow("write") << TFileRequestKind::Write << "Fail to write file.";
        QTest::newRow("open") << TFileRequestKind::Open << "Failed to open file.";
        QTest::newRow("read") << TFileRequestKind::Read << "Fail to read file.";
        QTest::newRow("close") << TFileRequestKind::Close << "Fail to close file.";
    }
    void nonZeroStatusGivesTheRequestsMessage()
    {
        QFETCH(TFileRequestKind, kind);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&] { CheckFileStatus(kind, 0); }), QString());
        QCOMPARE(failureOf([&] { CheckFileStatus(kind, 1); }), message);
        // The highest unsigned value fails just like 1, so the check must be for non-zero and not
        // for greater than zero.
        QCOMPARE(failureOf([&] { CheckFileStatus(kind, 0xFFFFFFFF); }), message);
    }

    void openReplyReadsAtMost28HeaderBytes()
    {
        // The reply holds handle 9 and announces 0x28, or 40, header bytes: 28 known ones and 12
        // more. Reading stops after 5 + 28 bytes and leaves the extra 12 untouched.
        TReplySource source(QByteArray::fromHex("0900000028") + ReplyHeader(1300) +
                            QByteArray(12, 'x'));
        TReplyReader in = source.Reader();
        const TOpenReply reply = ReadOpenReply(in);
        QCOMPARE(reply.Handle, 9u);
        QCOMPARE(reply.Header.Size, 1300u);
        QCOMPARE(source.Consumed(), 5 + 28);

        // Here 0x0a announces 10 header bytes, and 10 are present, but a header needs 28, so the
        // reply counts as damaged.
        TReplySource shortHeader(QByteArray::fromHex("090000000a") + ReplyHeader(1).left(10));
        TReplyReader shortIn = shortHeader.Reader();
        QCOMPARE(failureOf([&] { ReadOpenReply(shortIn); }), DamagedReplyMessage());
    }

    void readReplyIsBounded_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("data");
        // The reply starts with a four-byte count, low byte first, which is held against the 4
        // bytes asked for. Fewer is allowed; zero, more than asked, or a count larger than the
        // data that follows is damage.
        QTest::newRow("full") << QByteArray::fromHex("04000000") + "abcd" << QByteArray("abcd");
        QTest::newRow("fewer than asked")
            << QByteArray::fromHex("02000000") + "ab" << QByteArray("ab");
        QTest::newRow("none") << QByteArray::fromHex("00000000") << QByteArray();
        QTest::newRow("more than asked")
            << QByteArray::fromHex("05000000") + "abcde" << QByteArray();
        QTest::newRow("huge") << QByteArray::fromHex("ffffffff") << QByteArray();
        QTest::newRow("cut short") << QByteArray::fromHex("04000000") + "ab" << QByteArray();
    }
    void readReplyIsBounded()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, data);
        TReplyReader in = TReplySource(reply).Reader();
        // An empty expected value marks the rows that must fail; there is no row in which an empty
        // read succeeds.
        if (data.isEmpty()) {
            QCOMPARE(failureOf([&] { ReadReadReply(in, 4); }), DamagedReplyMessage());
            return;
        }
        QCOMPARE(ReadReadReply(in, 4), data);
    }

    void closeReplyHasCountersOnlyAfterAWrite()
    {
        TReplySource source(QByteArray::fromHex("0300000005000000"));
        TReplyReader in = source.Reader();
        // Without a preceding write nothing is taken from the reply, which is why the same reader
        // can go on to read both counters from its start.
        QVERIFY(!ReadCloseReply(in, false));
        QCOMPARE(source.Consumed(), 0);
        const auto counters = ReadCloseReply(in, true);
        QVERIFY(counters);
        QCOMPARE(counters->Sent, 3u);
        QCOMPARE(counters->Received, 5u);
    }

    void transferGoesInPiecesOfAtMost512()
    {
        auto plan = [](uint32_t size, uint32_t piece) {
            QList<QPair<uint32_t, uint32_t>> chunks;
            uint32_t done = 0;
            // NextChunk gives no value once done reaches size, which ends the loop. Adding the
            // returned length is what moves the plan forward.
            while (auto c = NextChunk(done, size, piece)) {
                chunks.append({c->Offset, c->Length});
                done += c->Length;
            }
            return chunks;
        };
        using Chunks = QList<QPair<uint32_t, uint32_t>>;
        // 1300 splits into 512 + 512 + 276. An exact multiple such as 1024 gets no empty chunk at
        // the end, and size 0 gets none at all.
        QCOMPARE(plan(1300, kMaxTransferChunk), (Chunks{{0, 512}, {512, 512}, {1024, 276}}));
        QCOMPARE(plan(1024, kMaxTransferChunk), (Chunks{{0, 512}, {512, 512}}));
        QCOMPARE(plan(0, kMaxTransferChunk), Chunks());
        QCOMPARE(plan(300, kOldUploadChunk), (Chunks{{0, 256}, {256, 44}}));
    }

    void oldCommandsCarryLetterAndBody_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("expected");
        // The name field is 12 bytes wide and filled up with zeros; the explicit length keeps them
        // in the array.
        const QByteArray name("a.txt\0\0\0\0\0\0\0", 12);
        QTest::newRow("list") << ListFilesCommand() << QByteArray("0");
        QTest::newRow("free") << FreeBytesCommand() << QByteArray("1");
        QTest::newRow("total") << TotalBytesCommand() << QByteArray("@");
        QTest::newRow("download") << DownloadCommand("a.txt") << "2" + name;
        QTest::newRow("upload") << UploadCommand(SmallFile())
                                << "3\x1c" + EncodeFileHeader(SmallFile());
        QTest::newRow("remove") << RemoveCommand("a.txt") << "4" + name;
        // A name of 12 characters fills its field completely, so no zero byte ends it.
        QTest::newRow("rename") << RenameCommand("a.txt", "ABCDEFGHIJKL")
                                << "5" + name + "ABCDEFGHIJKL";
    }
    void oldCommandsCarryLetterAndBody()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, expected);
        QCOMPARE(command, expected);
    }

    void oldReplies()
    {
        // In the old upload reply 0 means failure and 1 success, the reverse of the status that
        // CheckFileStatus judges.
        TReplyReader failed = TReplySource(QByteArray(1, '\0')).Reader();
        QCOMPARE(failureOf([&] { ReadUploadStatus(failed); }),
                 QStringLiteral("Writing disk failed."));
        TReplyReader written = TReplySource(QByteArray(1, '\1')).Reader();
        QCOMPARE(failureOf([&] { ReadUploadStatus(written); }), QString());

        // A zero first byte means that no header follows. That is reported as no value, not as an
        // error.
        TReplyReader missing = TReplySource(QByteArray(1, '\0')).Reader();
        QVERIFY(!ReadDownloadHeader(missing));
        // All n header bytes are taken, so that the data starts right after them.
        TReplySource present("\x1e" + ReplyHeader(1300) + "\0\0" + "data");
        TReplyReader presentIn = present.Reader();
        const auto header = ReadDownloadHeader(presentIn);
        QVERIFY(header);
        QCOMPARE(header->Size, 1300u);
        // 0x1e announces 30 header bytes, so 1 + 30 are consumed. The newer open reply differs: it
        // stops after 28, whatever more is announced.
        QCOMPARE(present.Consumed(), 31);

        TReplyReader renamed = TReplySource("\x01").Reader();
        QVERIFY(ReadRenameReply(renamed));
        TReplyReader notRenamed = TReplySource(QByteArray(1, '\0')).Reader();
        QVERIFY(!ReadRenameReply(notRenamed));
    }

    void commandChannelTexts()
    {
        // A blank follows each name, the last one too.
        QCOMPARE(RemoveCommandText({"a", "b", "c"}), QByteArray("remove a b c "));
        QCOMPARE(RenameCommandText("old.txt", "new.txt"), QByteArray("rename old.txt new.txt"));
        // Blanks separate the names, so "b c" would read as two files; it is refused before any
        // text is built. "$CMD$" is refused as a new name as well.
        QVERIFY(!failureOf([] { RemoveCommandText({"a", "b c"}); }).isEmpty());
        QVERIFY(!failureOf([] { RenameCommandText("a", "$CMD$"); }).isEmpty());

        // The code is the first four bytes, low byte first and signed: a fifth byte is ignored,
        // and feffffff is -2. Three bytes are too few and raise the error.
        QCOMPARE(DecodeLastErrorCode(QByteArray::fromHex("00000000ff")), 0);
        QCOMPARE(DecodeLastErrorCode(QByteArray::fromHex("feffffff")), -2);
        QCOMPARE(failureOf([] { DecodeLastErrorCode(QByteArray::fromHex("000000")); }),
                 QStringLiteral("failed to get last error code."));
    }
};

QTEST_GUILESS_MAIN(TestFileRequests)
#include "tst_filerequests.moc"
