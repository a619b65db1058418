// What the sign does for a send job: its clock ("settime", 'B'), its information report
// ("$INF$", 'C'), clearing its memory ("clear ", 'A'), its brightness block, and the program
// it takes up after a restart, shown on its display and read back as "screen.bmp".

#include "letterexchange.h"
#include "requester.h"
#include "signharness.h"
#include "signprogram.h"
#include "wire.h"

#include "base/errors.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <memory>

using namespace simwire;
using namespace std::chrono_literals;

namespace {

// What the report must give as "Memory Size". Free memory is this less the bytes of the stored
// data, so a file of 1000 bytes leaves 16777216 - 1000 = 16776216.
constexpr int kCapacity = 16 * 1024 * 1024;

// Keeps the low half of the four little-endian bytes: 0x0102 becomes 02 01 00 00 and then 02 01.
QByteArray le16(uint16_t v)
{
    return le32(v).first(2);
}

// A sign whose host clock the test sets.
struct TClockedSign {
    // Must stay declared above harness. Members are initialised in order of declaration, and the
    // lambda that builds the harness settings copies this pointer.
    std::shared_ptr<QDateTime> host =
        std::make_shared<QDateTime>(QDate(2030, 5, 6), QTime(7, 8, 9));
    TSignHarness harness;

    explicit TClockedSign(int level, sg::sim::TSignTraits traits = {})
        : harness([&] {
              sg::sim::TVirtualSignSettings settings = TSignHarness::atLevel(level);
              // The whole traits are moved in before hostClock is set. The other way round, the
              // move would overwrite the clock hook.
              settings.sign.traits = std::move(traits);
              // The hook shares the QDateTime and reads it at each call, so a test that assigns to
              // *host moves the sign's time while it runs.
              settings.sign.traits.hostClock = [clock = host] { return *clock; };
              return settings;
          }())
    {
    }
};

// The report's lines at any level: "$INF$" at level 3, 'C' below.
QByteArrayList infoLines(TSignHarness &h, int level)
{
    // The separator differs with the way the report is fetched: '\r' in the "$INF$" file, '\n' in
    // the reply to 'C'. On failure the list holds one telling line, which then shows up in the
    // failed comparison.
    if (level == 3) {
        const std::optional<QByteArray> info = TRequester(h).download("$INF$");
        return info ? info->split('\r') : QByteArrayList{"<no $INF$>"};
    }
    const QByteArray reply = exchange(h, level, "C");
    if (!reply.startsWith("/C"))
        return {"<no reply to C>"};
    return reply.sliced(2).split('\n');
}

// Takes the first line that starts with the key and '='. The '=' keeps a key from matching a
// longer one that begins alike, and "<missing>" tells an absent line from one with an empty value.
QByteArray infoValue(const QByteArrayList &lines, const QByteArray &key)
{
    for (const QByteArray &line : lines) {
        if (line.startsWith(key + '='))
            return line.sliced(key.size() + 1);
    }
    return "<missing>";
}

// Writes straight to the sign's store, past the protocol. A failed QVERIFY returns from this
// helper alone: the test is marked as failed but its next lines still run.
void put(TSignHarness &h, QByteArray name, QByteArray data, uint8_t attr = 0)
{
    sg::sim::TStoredFile file;
    file.name = std::move(name);
    file.data = std::move(data);
    file.attr = attr;
    QVERIFY(h.store().put(std::move(file)));
}

// zlib at its best level without the two-byte zlib header, as page files carry their body.
QByteArray rawDeflate(const QByteArray &body)
{
    // compressBound gives the worst case, so the buffer can't be too small. compress2 then sets
    // size to the length really written, and the rest is cut off.
    uLongf size = compressBound(uLong(body.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(body.constData()), uLong(body.size()), 9) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    // Only the header goes; the four checksum bytes that zlib puts after the deflate data stay at
    // the end.
    return out.sliced(2);
}

// Gives 24 bytes: 8 of magic, 4, then width and height in 2 each, 4 for the colour type and 4 of
// zero. The tests that cut a file short count on this length. The magic is written as two literals
// because the E after \x8b would otherwise be read as a hex digit.
QByteArray pageHeader(int width, int height, uint32_t colourType)
{
    return QByteArray("\x8b"
                      "EMB\r\n\x1a\n",
                      8) +
           le32(0x01330000) + le16(uint16_t(width)) + le16(uint16_t(height)) + le32(colourType) +
           le32(0);
}

// The picture repeats its width and height, apart from those in the file header. The bits follow
// unchecked, so a test can make the two sizes, or the amount of data, disagree.
QByteArray pageBody(int width, int height, const QByteArray &bits)
{
    return "BTMP" + le32(0) + le16(uint16_t(width)) + le16(uint16_t(height)) + bits + "bKGD" +
           le32(0) + "FEND";
}

QByteArray pageFile(int width, int height, uint32_t colourType, const QByteArray &bits)
{
    return pageHeader(width, height, colourType) + rawDeflate(pageBody(width, height, bits));
}

// The one-task schedule of a text window naming the pages.
QByteArray textSchedule(const QByteArrayList &pages)
{
    // The file header is 28 bytes. Its last two numbers are the record lengths: 48 for a task (4 +
    // 4 + 40) and 52 for a frame (a 12-byte name + 40). Whoever changes the padding below must
    // change them too.
    QByteArray out = QByteArray("\x8b"
                                "RDF\r\n\x1a\n",
                                8) +
                     le32(16) + le32(0x01230000) + le32(1) + le32(48) + le32(52);
    // The second number of the task record is how many frame records follow it.
    out += le32(0) + le32(uint32_t(pages.size())) + QByteArray(40, '\0');
    for (const QByteArray &page : pages)
        out += name12(page) + QByteArray(40, '\0');
    return out;
}

// Makes the sign take up its stored program, so the files must be uploaded before this call. The
// 0x40 flag puts the packet in request mode, where the sign sends no acknowledgement; that is why
// an empty answer is expected.
void closeWithZ(TSignHarness &h)
{
    THeader closing;
    closing.flags = 0x40;
    closing.id = 4242;
    QVERIFY(h.feed(packet(3, closing, "z")).isEmpty());
}

// A decoded screen picture. The sizes stay -1 when the file could not be fetched or read, so
// comparing the width also shows that a picture came back.
struct TBmp {
    int width = -1;
    int height = -1;
    QByteArray pixels; // rows bottom to top, BGR, padded to 4 bytes

    static TBmp of(const QByteArray &file)
    {
        TBmp bmp;
        // Accepts one layout: a file at least as long as the 54 header bytes, a size field that
        // matches the real length, pixels starting at byte 54, and 24 bits per pixel. Anything
        // else gives the unfilled TBmp.
        if (file.size() < 54 || !file.startsWith("BM") || readLe32(file, 2) != file.size() ||
            readLe32(file, 10) != 54 || uint8_t(file[28]) != 24)
            return bmp;
        bmp.width = int(readLe32(file, 18));
        bmp.height = int(readLe32(file, 22));
        bmp.pixels = file.sliced(54);
        return bmp;
    }
    // "RRGGBB" of the pixel at x, y counted from the top.
    QByteArray at(int x, int y) const
    {
        // Rows are rounded up to a multiple of four bytes: a width of 30 needs 90 bytes and takes
        // 92, a width of 2 needs 6 and takes 8.
        const qsizetype row = (qsizetype(width) * 3 + 3) / 4 * 4;
        // The bottom row is stored first, so y is flipped. In a picture of 30 x 7, pixel (2, 1)
        // starts at (7 - 1 - 1) * 92 + 2 * 3 = 466. x and y must lie inside the picture.
        const QByteArray bgr = pixels.sliced((height - 1 - y) * row + x * 3, 3);
        const char rgb[3] = {bgr[2], bgr[1], bgr[0]};
        return QByteArray(rgb, 3).toHex();
    }
    // Skips the lit points without checking their colour, which the caller compares by itself.
    // With no rows or columns there is nothing to visit and the result is true.
    bool blackExcept(const QList<QPoint> &lit) const
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!lit.contains(QPoint(x, y)) && at(x, y) != "000000")
                    return false;
            }
        }
        return true;
    }
};

TBmp screen(TSignHarness &h)
{
    const std::optional<QByteArray> file = TRequester(h).download("screen.bmp");
    return file ? TBmp::of(*file) : TBmp{};
}

} // namespace

// Qt Test calls the private slots in turn, and a slot whose name ends in _data fills the table of
// rows for its namesake. The tests build their own signs, so no state passes from one to the next.
class TestSimSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clockRunsOnFromTheSetTime_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("command");
        // Sunday 7 January 2024, 09:05:03
        QTest::newRow("level 3 settime") << 3 << QByteArray("settime 202401070905030");
        // After 'B' come second, minute, hour, weekday (0 is Sunday), day, month, year (0x18 is
        // 24) and a zero. The length is given because the zero bytes would otherwise end the
        // string.
        QTest::newRow("level 1 B") << 1 << QByteArray("B\x03\x05\x09\x00\x07\x01\x18\x00", 9);
        QTest::newRow("level 0 B") << 0 << QByteArray("B\x03\x05\x09\x00\x07\x01\x18\x00", 9);
    }
    void clockRunsOnFromTheSetTime()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, command);
        TClockedSign sign(level);
        TSignHarness &h = sign.harness;
        // Until it is set, the sign shows the host's time.
        QCOMPARE(infoValue(infoLines(h, level), "Time On Board"),
                 QByteArray("2030-05-06 07:08:09"));
        if (level == 3)
            QCOMPARE(TRequester(h).command(command), std::optional<int32_t>(0));
        else
            QCOMPARE(exchange(h, level, command), QByteArray("/B"));
        QVERIFY(!h.transcript().filter("clock set to 2024-01-07 09:05:03").isEmpty());
        *sign.host = sign.host->addSecs(65);
        // The host clock moved on by 65 seconds, and the set time moved with it: 09:05:03 became
        // 09:06:08. A sign that merely stored the time it was given would fail here.
        QCOMPARE(infoValue(infoLines(h, level), "Time On Board"),
                 QByteArray("2024-01-07 09:06:08"));
    }

    // The good text is 14 digits of date and time and one for the weekday, 202401070905030. The
    // rows depart from that form or name a moment that does not exist.
    void malformedClockIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("14 digits") << QByteArray("settime 20240107090503");
        QTest::newRow("16 digits") << QByteArray("settime 2024010709050300");
        QTest::newRow("wrong weekday") << QByteArray("settime 202401070905031");
        QTest::newRow("month 13") << QByteArray("settime 202413070905030");
        QTest::newRow("hour 24") << QByteArray("settime 202401072405030");
        // The weekday digit 3 is right for the day after 28 February 2023, a Wednesday. A reader
        // that let the date roll over to 1 March would find nothing wrong with it.
        QTest::newRow("29 February 2023") << QByteArray("settime 202302290905033");
        QTest::newRow("letter") << QByteArray("settime 2024010709050a0");
        QTest::newRow("no time") << QByteArray("settime ");
        // There are 15 digits here as well, so a check that merely counted digits would let it
        // pass.
        QTest::newRow("two words") << QByteArray("settime 2024010709 05030");
    }
    void malformedClockIsRefused()
    {
        QFETCH(QByteArray, text);
        TClockedSign sign(3);
        // A refusal is answered with status 5, and the clock must go on as if nothing had been
        // sent.
        QCOMPARE(TRequester(sign.harness).command(text), std::optional<int32_t>(5));
        QCOMPARE(infoValue(infoLines(sign.harness, 3), "Time On Board"),
                 QByteArray("2030-05-06 07:08:09"));
    }

    // The same nine bytes as in the good command with one of them changed: 3c is second 60, and
    // the fifth byte is the weekday.
    void malformedOldClockIsNotAnswered_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("wrong weekday") << QByteArray("B\x03\x05\x09\x02\x07\x01\x18\x00", 9);
        QTest::newRow("second 60") << QByteArray("B\x3c\x05\x09\x00\x07\x01\x18\x00", 9);
        QTest::newRow("day 0") << QByteArray("B\x03\x05\x09\x00\x00\x01\x18\x00", 9);
        QTest::newRow("last byte set") << QByteArray("B\x03\x05\x09\x00\x07\x01\x18\x01", 9);
    }
    void malformedOldClockIsNotAnswered()
    {
        QFETCH(QByteArray, command);
        TClockedSign sign(0);
        // At level 0 the PC gets no reply to a refused clock, where level 3 returns a status. The
        // reason can be seen in the transcript alone.
        QCOMPARE(exchange(sign.harness, 0, command), QByteArray("<broken: no reply>"));
        QCOMPARE(sign.harness.transcript().filter("clock refused").size(), 1);
        QCOMPARE(infoValue(infoLines(sign.harness, 0), "Time On Board"),
                 QByteArray("2030-05-06 07:08:09"));
    }

    void informationReport_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("protocol");
        QTest::newRow("level 3") << 3 << QByteArray("VAV 3.x");
        QTest::newRow("level 1") << 1 << QByteArray("VAV 2.x");
        QTest::newRow("level 0") << 0 << QByteArray("VAV 1.x");
    }
    void informationReport()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, protocol);
        sg::sim::TSignTraits traits;
        traits.width = 64;
        traits.height = 16;
        TClockedSign sign(level, traits);
        // Gives "Memory Free" something to subtract. The expected value takes off the 1000 bytes
        // of data and nothing for the name.
        put(sign.harness, "a.txt", QByteArray(1000, 'a'));
        const QByteArrayList lines = infoLines(sign.harness, level);
        // The last line ends like every other: nothing follows its end mark.
        QCOMPARE(lines.last(), QByteArray());
        QCOMPARE(lines.at(lines.size() - 2), QByteArray("END"));
        const QList<std::pair<QByteArray, QByteArray>> expected = {
            {"Display Size", "64x16"},
            {"Time On Board", "2030-05-06 07:08:09"},
            {"Protocol", protocol},
            {"Baudrate", "0"},
            {"Sign Address", "1"},
            {"Sign Group", "0"},
            {"Memory Size", QByteArray::number(kCapacity)},
            {"Memory Free", QByteArray::number(kCapacity - 1000)},
            {"Power", "ON"},
        };
        for (const auto &[key, value] : expected)
            QCOMPARE(infoValue(lines, key), value);
        // These values are not fixed by the test, so it asks just that the lines are there.
        for (const char *key : {"Mainboard", "SN", "OS", "Display Colour"})
            QVERIFY2(infoValue(lines, key) != "<missing>", key);
        // Finds mixed line ends: had the report used "\r\n", splitting at one of the two would
        // leave the other inside a line.
        for (const QByteArray &line : lines)
            QVERIFY2(!line.contains('\r') && !line.contains('\n'), line.constData());
    }

    void informationReportWithoutEnd()
    {
        sg::sim::TSignTraits traits;
        traits.infoEnd = false;
        TClockedSign sign(3, traits);
        const QByteArrayList lines = infoLines(sign.harness, 3);
        // Keeps lines.at(lines.size() - 2) in range and rules out the one-line list that infoLines
        // returns on failure.
        QVERIFY(lines.size() > 12);
        QVERIFY(!lines.contains("END"));
        QVERIFY(lines.at(lines.size() - 2).startsWith("Memory Free="));
    }

    void clearMemoryKeepsSystemFiles_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 3 clear") << 3;
        QTest::newRow("level 1 A") << 1;
        QTest::newRow("level 0 A") << 0;
    }
    void clearMemoryKeepsSystemFiles()
    {
        QFETCH(int, level);
        TSignHarness h(TSignHarness::atLevel(level));
        put(h, "0000.emb", "page");
        put(h, "autorun.rdf", "schedule");
        // This is the one file stored with attribute 32, and the one that must still be there
        // after the clearing.
        put(h, "font.fnt", "font", 32);
        if (level == 3)
            QCOMPARE(TRequester(h).command("clear "), std::optional<int32_t>(0));
        else
            QCOMPARE(exchange(h, level, "A"), QByteArray("/A\x01", 3));
        QCOMPARE(h.store().fileCount(), 1);
        QVERIFY(h.store().find("font.fnt"));
        // Three files went in and one stays, so the sign has to report two as removed.
        QCOMPARE(
            h.transcript().filter(QRegularExpression("memory cleared .*: 2 files removed")).size(),
            1);
    }

    void brightnessBlock()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            // The inner block ends the first sign and its store before the folder is opened again,
            // so the values checked below must have come from disk. The store is declared before
            // the harness that is given its address, and so outlives it.
            sg::sim::TSimFileStore store(dir.path());
            TSignHarness h(TSignHarness::atLevel(3), &store);
            TRequester pc(h);
            const std::optional<QByteArray> defaults = pc.download("$BRIGHT$");
            QVERIFY(defaults);
            QCOMPARE(defaults->size(), 146);
            // The top bit of byte 31 is set for manual and clear for automatic.
            QCOMPARE(uint8_t(defaults->at(31)) & 0x80, 0x80); // manual
            QCOMPARE(uint8_t(defaults->at(36)), 255);
            QCOMPARE(uint8_t(defaults->at(49)), 255);
            QCOMPARE(defaults->sliced(144).toHex(), QByteArray("07d0")); // 2000 cd/m²

            // In 1005 the first digit selects automatic and the other three are the level, 5,
            // found later in byte 36. The limits 10 and 200 land in bytes 48 and 49.
            QCOMPARE(pc.command("brightness 1005 10 200"), std::optional<int32_t>(0));
            // In turn: an unknown mode digit, a level above 255, a lower limit above the upper
            // one, a first number with too few digits, and a missing limit. None may disturb the
            // accepted setting, which is read back after reopening.
            for (const char *bad :
                 {"brightness 2005 10 200", "brightness 1256 0 0", "brightness 1005 200 10",
                  "brightness 105 1 2", "brightness 1005 10"})
                QCOMPARE(pc.command(bad), std::optional<int32_t>(5));
        }
        sg::sim::TSimFileStore reopened(dir.path());
        TSignHarness h(TSignHarness::atLevel(3), &reopened);
        const std::optional<QByteArray> block = TRequester(h).download("$BRIGHT$");
        QVERIFY(block);
        QCOMPARE(block->size(), 146);
        QCOMPARE(uint8_t(block->at(31)) & 0x80, 0); // automatic
        QCOMPARE(uint8_t(block->at(36)), 5);
        QCOMPARE(uint8_t(block->at(48)), 10);
        QCOMPARE(uint8_t(block->at(49)), 200);
    }

    void screenIsBlackBeforeAnyProgram()
    {
        sg::sim::TSignTraits traits;
        // A row of 30 pixels takes 90 bytes, which is no multiple of four, so this also checks the
        // row padding in screen.bmp.
        traits.width = 30;
        traits.height = 7;
        TClockedSign sign(3, traits);
        const TBmp bmp = screen(sign.harness);
        QCOMPARE(bmp.width, 30);
        QCOMPARE(bmp.height, 7);
        QVERIFY(bmp.blackExcept({}));
    }

    void restartShowsTheFirstPage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QByteArrayList>("colours");
        // 10 x 2, two bytes a row in each plane: red (0,0), green (9,0), white (3,1).
        const QByteArray planes = QByteArray::fromHex("8000"
                                                      "1000" // red
                                                      "0040"
                                                      "1000" // green
                                                      "0000"
                                                      "1000"); // blue
        // The leftmost pixel is the top bit. In the green plane 00 40 is the second bit of the
        // second byte, x = 9, and 10 in the second row of the three planes gives white at x = 3.
        QTest::newRow("bit planes, colour type 1")
            << pageFile(10, 2, 1, planes) << QList<QPoint>{{0, 0}, {9, 0}, {3, 1}}
            << QByteArrayList{"ff0000", "00ff00", "ffffff"};
        // Three bytes a pixel, rows from the top and without padding: a row of two pixels is 6
        // bytes, not the 8 of a BMP.
        const QByteArray rgb = QByteArray::fromHex("010203"
                                                   "fa8007"
                                                   "000000"
                                                   "090807");
        QTest::newRow("RGB, colour type 5")
            << pageFile(2, 2, 5, rgb) << QList<QPoint>{{0, 0}, {1, 0}, {1, 1}}
            << QByteArrayList{"010203", "fa8007", "090807"};
    }
    void restartShowsTheFirstPage()
    {
        QFETCH(QByteArray, page);
        QFETCH(QList<QPoint>, points);
        QFETCH(QByteArrayList, colours);
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        QCOMPARE(pc.upload("0000.emb", page), 0u);
        // A white second page: if it were shown in place of the first, the pixel at (0, 0) would
        // have the wrong colour.
        QCOMPARE(pc.upload("0001.emb", pageFile(1, 1, 5, "\xff\xff\xff")), 0u);
        QCOMPARE(pc.upload("autorun.rdf", textSchedule({"0000.emb", "0001.emb"})), 0u);
        QVERIFY(screen(h).blackExcept({})); // not before the restart
        closeWithZ(h);
        QCOMPARE(h.transcript().filter("program: 0000.emb 0001.emb").size(), 1);
        // Anchored at both ends, because a page that fails has its reason written after the name
        // on the same line.
        QCOMPARE(h.transcript().filter(QRegularExpression("^ *show 0000.emb$")).size(), 1);
        QCOMPARE(h.sign().session(0).device().program(), QByteArrayList({"0000.emb", "0001.emb"}));
        const TBmp bmp = screen(h);
        QCOMPARE(bmp.width, 128);
        QCOMPARE(bmp.height, 32);
        for (qsizetype i = 0; i < points.size(); ++i)
            QCOMPARE(bmp.at(points[i].x(), points[i].y()), colours[i]);
        // The pages are far smaller than the 128 x 32 display, so this also proves that the area
        // around them stays dark.
        QVERIFY(bmp.blackExcept(points));
    }

    // The display keeps the page's top left corner. Of the 3 x 2 page the third pixel, 778899, and
    // the whole second row fall away, and nothing is scaled.
    void pageLargerThanTheDisplayIsCut()
    {
        sg::sim::TSignTraits traits;
        traits.width = 2;
        traits.height = 1;
        TClockedSign sign(3, traits);
        TRequester pc(sign.harness);
        QCOMPARE(pc.upload("0000.emb",
                           pageFile(3, 2, 5,
                                    QByteArray::fromHex("112233445566778899aabbccddeeff001122"))),
                 0u);
        QCOMPARE(pc.upload("autorun.rdf", textSchedule({"0000.emb"})), 0u);
        closeWithZ(sign.harness);
        const TBmp bmp = screen(sign.harness);
        QCOMPARE(bmp.width, 2);
        QCOMPARE(bmp.at(0, 0), QByteArray("112233"));
        QCOMPARE(bmp.at(1, 0), QByteArray("445566"));
    }

    void badProgramLeavesABlackScreen_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("schedule");
        QTest::addColumn<QString>("line");
        const QByteArray schedule = textSchedule({"0000.emb"});
        // Grey in the whole picture, so a page shown by mistake would break the check for a black
        // screen.
        const QByteArray good = pageFile(2, 2, 5, QByteArray(12, '\x7f'));
        QTest::newRow("wrong magic")
            << QByteArray("\x8b"
                          "EMX" +
                          good.sliced(4))
            << schedule << "show 0000.emb: bad page file (not a page file)";
        // The body really holds 9000 * 3 = 27000 bytes, which leaves the width as the one thing to
        // refuse.
        QTest::newRow("width 9000") << pageFile(9000, 1, 5, QByteArray(27000, '\1')) << schedule
                                    << "show 0000.emb: bad page file (page size out of range)";
        // 8192 is still a permitted side, but the picture would need 8192 * 8192 * 3 = 201326592
        // bytes. The body holds just "BTMP", so the sign must judge by the header before it looks
        // for the pixels.
        QTest::newRow("8192 square in RGB")
            << QByteArray(pageHeader(8192, 8192, 5) + rawDeflate("BTMP")) << schedule
            << "show 0000.emb: bad page file (page picture too large)";
        QTest::newRow("8192 square in bit planes")
            << QByteArray(pageHeader(8192, 8192, 0) + rawDeflate("BTMP")) << schedule
            << "show 0000.emb: bad page file (page picture too large)";
        QTest::newRow("colour type 9") << pageFile(2, 2, 9, QByteArray(12, '\1')) << schedule
                                       << "show 0000.emb: bad page file (unknown colour type)";
        QTest::newRow("header cut short")
            << good.first(20) << schedule << "show 0000.emb: bad page file (the file is cut short)";
        // The full header of 24 bytes and the first four bytes of the deflate data.
        QTest::newRow("body cut short") << good.first(24 + 4) << schedule
                                        << "show 0000.emb: bad page file (the body is cut short)";
        // The first byte, ff, asks for block type 3, which deflate reserves, so decoding fails at
        // once.
        QTest::newRow("body not deflate")
            << QByteArray(pageHeader(2, 2, 5) + QByteArray(40, '\xff')) << schedule
            << "show 0000.emb: bad page file (the body is not deflate data)";
        // Twelve bytes are right for 2 x 2, but the picture says 2 x 1. The sizes must be
        // compared, not just the amount of data.
        QTest::newRow("picture of another size")
            << QByteArray(pageHeader(2, 2, 5) + rawDeflate(pageBody(2, 1, QByteArray(12, '\1'))))
            << schedule
            << "show 0000.emb: bad page file (the page picture is not of the page size)";
        // An empty page means that nothing is uploaded; see the test below.
        QTest::newRow("page missing")
            << QByteArray() << textSchedule({"0007.emb"}) << "show 0007.emb: no such file";
        QTest::newRow("schedule not a schedule")
            << good << QByteArray("not a schedule") << "program: autorun.rdf refused";
        // Keeps the 28-byte file header and adds a task that claims 1000000000 frames with none
        // behind it. The count must be checked against the bytes present.
        QTest::newRow("schedule of a billion frames")
            << good
            << QByteArray(schedule.first(28) + le32(0) + le32(1000000000) + QByteArray(40, '\0'))
            << "program: autorun.rdf refused";
        // Replaces the frame length at offset 24, which was 52, with 4294967295.
        QTest::newRow("frame record of 4 GiB")
            << good << QByteArray(schedule.first(24) + le32(0xffffffffu) + schedule.sliced(28))
            << "program: autorun.rdf refused";
    }
    void badProgramLeavesABlackScreen()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, schedule);
        QFETCH(QString, line);
        TSignHarness h(TSignHarness::atLevel(3));
        TRequester pc(h);
        if (!page.isEmpty())
            QCOMPARE(pc.upload("0000.emb", page), 0u);
        QCOMPARE(pc.upload("autorun.rdf", schedule), 0u);
        closeWithZ(h);
        QCOMPARE(h.transcript().filter(line).size(), 1);
        const TBmp bmp = screen(h);
        // Comes before the colour check because blackExcept is also true for a picture that was
        // never read.
        QCOMPARE(bmp.width, 128);
        QVERIFY(bmp.blackExcept({}));
    }

    // The records here are longer than in textSchedule, 68 bytes for a task and 56 for a frame, so
    // the reader has to step by the lengths given in the file header.
    void scheduleWithSequenceNamesItsFilesInOrder()
    {
        const auto task = [](uint32_t type, uint32_t count) {
            return le32(type) + le32(count) + QByteArray(60, '\0');
        };
        const auto frame = [](QByteArrayView name) { return name12(name) + QByteArray(44, '\0'); };
        // The task of type 64 is followed by two tasks instead of frames, and the header's count
        // of 2 leaves those two out. The frame with an empty name adds nothing to the list.
        const QByteArray schedule = QByteArray("\x8b"
                                               "RDF\r\n\x1a\n",
                                               8) +
                                    le32(16) + le32(1) + le32(2) + le32(68) + le32(56) +
                                    task(0, 1) + frame("0001.png") + task(64, 2) + task(32, 2) +
                                    frame("00020000.emb") + frame("") + task(8, 1) +
                                    frame("0003.gif");
        QCOMPARE(sg::sim::programFiles(schedule),
                 QByteArrayList({"0001.png", "00020000.emb", "0003.gif"}));
        // The last name is complete and just the final padding byte is gone, yet the schedule must
        // be refused as a whole.
        QVERIFY_THROWS_EXCEPTION(sg::Exception, sg::sim::programFiles(schedule.chopped(1)));
    }

    void storedProgramIsShownAtPowerUp()
    {
        sg::sim::TSimFileStore store;
        sg::sim::TStoredFile page{"0000.emb", 0, {}, pageFile(1, 1, 5, "\x10\x20\x30"), 0};
        sg::sim::TStoredFile schedule{"autorun.rdf", 0, {}, textSchedule({"0000.emb"}), 0};
        QVERIFY(store.put(page) && store.put(schedule));
        // The store is filled before the sign is built, and no closing packet is sent: starting up
        // is enough to show the program.
        TSignHarness h(TSignHarness::atLevel(3), &store);
        QCOMPARE(screen(h).at(0, 0), QByteArray("102030"));
        // Cleared and restarted, the sign has nothing left to show.
        TRequester pc(h);
        QCOMPARE(pc.command("clear "), std::optional<int32_t>(0));
        QCOMPARE(pc.command("restart"), std::optional<int32_t>(0));
        QVERIFY(screen(h).blackExcept({}));
        QCOMPARE(h.transcript().filter("program: none (no autorun.rdf)").size(), 1);
    }
};

// Runs without a window system. The .moc file is included below because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSimSend)
#include "tst_simsend.moc"
