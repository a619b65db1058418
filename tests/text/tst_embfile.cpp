/*
 * Checks the bytes of the page files written for a sign: a 24-byte header, then a deflated body
 * holding the page picture and a record for each live field. Expected bytes are spelled out by
 * hand or taken from a fixture, and compressed files are unpacked again with zlib and with Python.
 * Field tests follow the path from a time, sensor or counter format to its code string and glyph
 * texts, and on to measured and drawn glyphs. The code string and the glyph list must agree, as
 * each code is looked up among the glyphs.
 */
#include "fixedmeasurer.h"
#include "hexfixture.h"

#include "text/embfields.h"
#include "text/embfile.h"
#include "text/embrender.h"
#include "text/fontmeasurer.h"
#include "text/oledate.h"
#include "text/signbitmap.h"
#include "text/timetext.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace sg;

namespace {

// A fixed locale keeps names and separators the same on every machine.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Unpacks deflate data that has no zlib header and reports how many input bytes it used, so that
// the caller can find what follows. The result is empty if the data is damaged or cut short, or if
// it unpacks to more than the 1 MiB set aside.
QByteArray inflateRaw(QByteArrayView data, qsizetype *consumed)
{
    z_stream stream{};
    // Negative window bits tell zlib to expect neither a header nor a checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    QByteArray out(1 << 20, '\0');
    // zlib may declare its input pointer without const, but inflate does not write through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = inflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    *consumed = qsizetype(stream.total_in);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray glyphCodes(const TEmbFieldCode &field)
{
    QByteArray codes;
    for (const TEmbGlyphText &glyph : field.Glyphs)
        codes.append(char(glyph.Code));
    return codes;
}

// The marker for a missing glyph differs from an empty string, because a glyph may exist and have
// no text.
QString glyphText(const TEmbFieldCode &field, uint8_t code)
{
    for (const TEmbGlyphText &glyph : field.Glyphs) {
        if (glyph.Code == code)
            return glyph.Text;
    }
    return QStringLiteral("(none)");
}

QByteArray codeRange(int first, int count)
{
    QByteArray codes;
    for (int i = 0; i < count; ++i)
        codes.append(char(first + i));
    return codes;
}

// Ten pixels need two bytes per row in a bit plane, and the white pixel at x = 9 lands in the
// second one. The last pixel has red 127 and green 128, one on each side of the middle of the
// range.
QImage bitplanePicture()
{
    QImage picture(10, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 0));
    picture.setPixel(3, 0, qRgb(0, 255, 0));
    picture.setPixel(9, 0, qRgb(255, 255, 255));
    picture.setPixel(0, 1, qRgb(127, 128, 255));
    return picture;
}

TEmbPage pageWithField()
{
    TEmbFieldSource source;
    source.Object = TSGTempFormat();
    source.Font = QFont(QStringLiteral("DejaVu Sans"));
    source.Font.setPixelSize(12);
    TEmbFieldRenderer renderer(8, 0x102030, 1, kUs);
    TEmbPage page;
    page.Picture = QImage(64, 16, QImage::Format_RGB32);
    // The same colour as the 0x102030 below: colour values keep red in the lowest byte, while qRgb
    // takes red first.
    page.Picture.fill(qRgb(0x30, 0x20, 0x10));
    page.Picture.setPixel(5, 5, qRgb(255, 255, 255));
    page.Background = 0x102030;
    page.Fields.push_back(renderer.Render(source));
    return page;
}

// Looks only at columns from fromX on, so a caller can ask whether one part of a glyph was drawn.
bool hasInk(const QImage &picture, QRgb background, int fromX)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = fromX; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

} // namespace

class TestEmbFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void header()
    {
        TEmbPage page;
        // A width of 300 needs both bytes, 2C 01 in the file, so a swapped byte order would show.
        page.Picture = QImage(300, 2, QImage::Format_RGB32);
        page.Picture.fill(Qt::black);
        page.HasBackgroundPicture = true;
        const QByteArray file = EmbFileBytes(page, 5);
        QCOMPARE(file.first(kEmbHeaderSize).toHex(' '),
                 HexBytes("8B 45 4D 42 0D 0A 1A 0A  00 00 33 01  2C 01 02 00"
                          "05 00 00 00  01 00 00 00")
                     .toHex(' '));
        page.HasBackgroundPicture = false;
        // These 8 bytes are the colour type and the background picture flag, both 0 now.
        QCOMPARE(EmbFileBytes(page, 0).mid(16, 8).toHex(), QByteArray("0000000000000000"));
        QCOMPARE(PageFileName(0), QStringLiteral("0000.emb"));
        QCOMPARE(PageFileName(12), QStringLiteral("0012.emb"));
    }

    void bitPlaneBody()
    {
        TEmbPage page;
        page.Picture = bitplanePicture();
        page.Background = 0x400000;
        QCOMPARE(EmbBody(page, 1).toHex(' '), HexFixture("bitplanes-page.emb-body.hex").toHex(' '));
    }

    void encodingByColourType_data()
    {
        QTest::addColumn<int>("colorType");
        QTest::addColumn<QByteArray>("encoded");
        // Two pixels, (200, 100, 50) and (10, 130, 255).
        const QByteArray planes = HexBytes("80 40 40");
        const QByteArray rgb = HexBytes("C8 64 32  0A 82 FF");
        // Types 0 to 2 store one bit per channel, the others three bytes per pixel. In the planes,
        // red is on for 200 and off for 10, giving 80; green and blue are on only in the second
        // pixel, giving 40 each.
        for (int type = 0; type < 9; ++type)
            QTest::addRow("type %d", type) << type << (type <= 2 ? planes : rgb);
    }
    void encodingByColourType()
    {
        QFETCH(int, colorType);
        QFETCH(QByteArray, encoded);
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(200, 100, 50));
        picture.setPixel(1, 0, qRgb(10, 130, 255));
        QCOMPARE(EncodeSignBitmap(picture, colorType).toHex(' '), encoded.toHex(' '));
        // Any pixel format gives the same bytes.
        QCOMPARE(EncodeSignBitmap(picture.convertToFormat(QImage::Format_RGB888), colorType),
                 encoded);
    }

    void fieldRecordBytes()
    {
        TEmbGlyph glyph;
        glyph.Code = '7';
        glyph.Advance = 6;
        glyph.A = 1;
        glyph.B = 3;
        glyph.C = 2;
        glyph.Picture = QImage(3, 1, QImage::Format_RGB32);
        glyph.Picture.fill(Qt::black);
        glyph.Picture.setPixel(1, 0, qRgb(0, 255, 0));
        TEmbField field;
        field.Background = 0x0000FF;
        field.Tag = "TMPR";
        field.Left = 70000; // stored 16 bits wide: held at the largest value, not wrapped
        // A negative position is stored as 0, not as its two's complement.
        field.Top = -3;
        field.Width = 40;
        field.Height = 12;
        // Stored with its length in front, hence the 04 before the four characters.
        field.CodeString = "30CT";
        field.FontHeight = 12;
        field.Ascent = 9;
        field.Descent = 3;
        field.Glyphs.push_back(glyph);
        // Written as 00 00 in the record, so a negative spacing is held at 0.
        field.CharSpace = -1;
        TEmbPage page;
        page.Fields.push_back(field);
        // Type 2 uses bit planes. The three pixels fit in one byte per plane, and the green one at
        // x = 1 sets 40 in the middle plane.
        QCOMPARE(EmbBody(page, 2).toHex(' '),
                 HexBytes("42 54 4D 50 00 00 00 00  00 00 00 00" // empty page picture
                          "62 4B 47 44 00 00 00 00"              // page background
                          "62 4B 47 44 FF 00 00 00"              // field background
                          "54 4D 50 52"                          // "TMPR"
                          "FF FF 00 00 28 00 0C 00"              // box
                          "04 33 30 43 54"                       // "30CT"
                          "01 00 00 00"                          // one glyph
                          "0C 00 09 00 03 00 00 00"              // font height, ascent, descent
                          "37 00 00 00 06 00 01 00 03 00 02 00"  // "7": advance, A, B, C
                          "00 40 00"                             // its red, green, blue planes
                          "00 00"                                // character spacing
                          "46 45 4E 44")
                     .toHex(' '));
    }

    void compressedBodyInflates()
    {
        const TEmbPage page = pageWithField();
        const QByteArray body = EmbBody(page, 8);
        const QByteArray file = EmbFileBytes(page, 8);
        // Set by the unpacking call below and then used to find the checksum behind the compressed
        // data.
        qsizetype consumed = 0;
        QCOMPARE(inflateRaw(QByteArrayView(file).sliced(kEmbHeaderSize), &consumed), body);
        // After the deflate data: the body's Adler-32, most significant byte first, as a zlib
        // stream ends.
        const uLong adler =
            adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(body.data()),
                    uInt(body.size()));
        // The number is padded to 8 digits because the conversion drops leading zeros. Comparing
        // the whole remainder also proves that nothing follows the checksum.
        QCOMPARE(file.sliced(kEmbHeaderSize + consumed).toHex(),
                 QByteArray::number(qulonglong(adler), 16).rightJustified(8, '0'));
        // The same bytes as a zlib stream at the best level, less its two-byte header.
        QByteArray zlibStream(qsizetype(compressBound(uLong(body.size()))), '\0');
        // Holds the room available before the call and the length actually written after it.
        uLongf size = uLongf(zlibStream.size());
        QCOMPARE(compress2(reinterpret_cast<Bytef *>(zlibStream.data()), &size,
                           reinterpret_cast<const Bytef *>(body.data()), uLong(body.size()), 9),
                 Z_OK);
        // The files must match byte for byte, so the compression level matters here and not just
        // the unpacked content.
        QCOMPARE(file.sliced(kEmbHeaderSize), zlibStream.first(qsizetype(size)).sliced(2));
    }

    void pythonInflatesBody()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        // The check by a second implementation is optional; without the interpreter the test is
        // skipped, not failed.
        if (!QFileInfo(python).isExecutable())
            QSKIP("no /usr/bin/python3");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("0000.emb"));
        const TEmbPage page = pageWithField();
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(EmbFileBytes(page, 1));
        out.close();
        QProcess process;
        process.start(python, {QStringLiteral("-c"),
                               QStringLiteral(
                                   "import sys, zlib\n"
                                   "data = open(sys.argv[1], 'rb').read()\n"
                                   "d = zlib.decompressobj(-15)\n"
                                   "body = d.decompress(data[24:])\n"
                                   "assert d.eof\n"
                                   "assert d.unused_data == zlib.adler32(body).to_bytes(4, 'big')\n"
                                   "sys.stdout.buffer.write(body)\n"),
                               path});
        QVERIFY(process.waitForFinished(30000));
        // Compared before the exit code so that a failed assertion in the script shows its text in
        // the test log.
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), EmbBody(page, 1));
    }

    void timeFieldCodes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("glyphs");
        // The digits and both separators are present in every time field, whether the format uses
        // them or not.
        const QByteArray base = "0123456789/:";
        // The am/pm marker changes the hour to the 12-hour letter O, where a 24-hour format gives
        // H. The space is the first literal and gets code 0x80; later literals take the codes
        // after it.
        QTest::newRow("12-hour clock")
            << "hh:nn am/pm" << QByteArray("O:n\x80p") << base + "ap\x80";
        QTest::newRow("the default format")
            << "yyyy/m/d h:nn" << QByteArray("Y/m/d\x80h:n") << base + "\x80";
        // Long weekday names use codes 216 to 222 and long month names 240 to 251; short ones
        // start at 208 and 224. The string is split because E and d are hex digits and would
        // otherwise be read as part of the escape before them.
        QTest::newRow("long names")
            << "dddd, mmmm d yy"
            << QByteArray("W\x80"
                          "E\x81"
                          "d\x82y")
            << base + "\x80\x81\x82" + codeRange(216, 7) + codeRange(240, 12);
        QTest::newRow("short names") << "ddd mmm"
                                     << QByteArray("w\x80"
                                                   "e")
                                     << base + "\x80" + codeRange(208, 7) + codeRange(224, 12);
        // Directly after an hour, m means minutes and gives n. In the next row no hour comes
        // before it, so it is the month.
        QTest::newRow("minute after an hour") << "h:mm" << QByteArray("h:n") << base;
        QTest::newRow("month and day") << "mm/dd" << QByteArray("M/D") << base;
        QTest::newRow("locale's am and pm")
            << "h:nn ampm" << QByteArray("o:n\x80p") << base + "ap\x80";
        QTest::newRow("seconds") << "hh:nn:ss" << QByteArray("H:n:s") << base;
    }
    void timeFieldCodes()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, glyphs);
        const TEmbFieldCode field = TimeFieldCode(TSGTimeFormat(1, format), kUs);
        QCOMPARE(field.CodeString.toHex(' '), code.toHex(' '));
        QCOMPARE(glyphCodes(field).toHex(' '), glyphs.toHex(' '));
    }

    void timeGlyphTexts()
    {
        // The marker texts follow the case written in the format. The quoted "h " is a literal,
        // not an hour.
        const TEmbFieldCode twelveHour =
            TimeFieldCode(TSGTimeFormat(1, QStringLiteral("hh:nn'h 'AM/PM")), kUs);
        QCOMPARE(glyphText(twelveHour, 'a'), QStringLiteral("AM"));
        QCOMPARE(glyphText(twelveHour, 'p'), QStringLiteral("PM"));
        QCOMPARE(glyphText(twelveHour, 0x80), QStringLiteral("h "));
        QCOMPARE(glyphText(twelveHour, ':'), QStringLiteral(":"));

        const TEmbFieldCode german =
            TimeFieldCode(TSGTimeFormat(1, QStringLiteral("dddd d/mmm")), QLocale(QLocale::German));
        // Weekdays start with Sunday at 216, so Saturday is 216 + 6 = 222.
        QCOMPARE(glyphText(german, 216), QStringLiteral("Sonntag"));
        QCOMPARE(glyphText(german, 222), QStringLiteral("Samstag"));
        QCOMPARE(glyphText(german, 224),
                 QLocale(QLocale::German).monthName(1, QLocale::ShortFormat));
        // The slash in the code string stands for the locale's date separator, which is a full
        // stop in German.
        QCOMPARE(glyphText(german, '/'), QStringLiteral("."));
        // Flags without bit 0 take the alternate English locale.
        const TEmbFieldCode english =
            TimeFieldCode(TSGTimeFormat(0, QStringLiteral("ddd")), QLocale(QLocale::German));
        QCOMPARE(glyphText(english, 208), QStringLiteral("Sun"));
    }

    // Literals have a limited range of codes from 128 up. Five more than fit are given, and none
    // may get a code past the end, where it would run into those of other glyphs.
    void timeLiteralsBeyondTheirCodes()
    {
        QString format = QStringLiteral("d");
        for (int i = 0; i < kMaxTimeLiterals + 5; ++i)
            format += QStringLiteral("'x'd");
        const TEmbFieldCode field = TimeFieldCode(TSGTimeFormat(1, format), kUs);
        // Compared as unsigned bytes, since codes from 128 up are negative where char is signed.
        const auto highest =
            *std::max_element(field.CodeString.begin(), field.CodeString.end(),
                              [](char a, char b) { return uint8_t(a) < uint8_t(b); });
        QCOMPARE(uint8_t(highest), uint8_t(128 + kMaxTimeLiterals - 1));
        // The 12 fixed glyphs plus one per literal: repeated "x" literals are not merged.
        QCOMPARE(field.Glyphs.size(), size_t(12 + kMaxTimeLiterals));
    }

    void sensorFieldCodes_data()
    {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("showUnit");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("code");
        // The string is built from integer digits, decimals, unit letter and sensor letter, so 3,
        // 1, Celsius and sensor 0 give 31CT. A hidden unit is written in lower case.
        QTest::newRow("Celsius shown") << 0 << 0 << true << 3 << 1 << QByteArray("31CT");
        // Humidity is always in per cent here: unit 2 would be K for a temperature but gives P.
        QTest::newRow("humidity") << 1 << 2 << true << 2 << 0 << QByteArray("20PH");
        QTest::newRow("dew point, Fahrenheit hidden")
            << 2 << 1 << false << 1 << 0 << QByteArray("10fD");
        QTest::newRow("A in Kelvin") << 3 << 2 << true << 4 << 2 << QByteArray("42KW");
        QTest::newRow("B hidden") << 4 << 0 << false << 3 << 0 << QByteArray("30cS");
        // Each count has a single character, so 12 is held at 9 and -1 at 0.
        QTest::newRow("counts held to one digit")
            << 0 << 0 << true << 12 << -1 << QByteArray("90CT");
    }
    void sensorFieldCodes()
    {
        QFETCH(int, sensor);
        QFETCH(int, unit);
        QFETCH(bool, showUnit);
        QFETCH(int, digits);
        QFETCH(int, decimals);
        QFETCH(QByteArray, code);
        TSGTempFormat format;
        format.SensorType = uint8_t(sensor);
        format.Unit = uint8_t(unit);
        format.Flags = showUnit ? TSGTempFormat::kShowUnit : 0;
        format.IntDigits = digits;
        format.Decimals = decimals;
        const TEmbFieldCode field = SensorFieldCode(format);
        QCOMPARE(field.CodeString, code);
        // The glyph set does not depend on the chosen unit or on whether it is shown.
        QCOMPARE(glyphCodes(field), QByteArray("0123456789?-.CFKP"));
        QCOMPARE(glyphText(field, 'C'), QStringLiteral("\u00B0C"));
        QCOMPARE(glyphText(field, 'F'), QStringLiteral("\u00B0F"));
        QCOMPARE(glyphText(field, 'K'), QStringLiteral("K"));
        QCOMPARE(glyphText(field, 'P'), QStringLiteral("%"));
        QCOMPARE(glyphText(field, '?'), QStringLiteral("?"));
    }

    void counterFieldCodes_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("width");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("code");
        const QDateTime newYear(QDate(2031, 1, 1), QTime(0, 0));
        // After the date and time come the width in hex, a unit letter and three flag letters.
        // Flag 4 turns f into F, 8 turns z into Z, and 16 turns the closing D into U. Here 13 is 8
        // + 4 + 1, which gives FZD.
        QTest::newRow("automatic, as created")
            << 13 << 8 << 3 << newYear << QByteArray("01/01/2031 00:00:00 3AFZD");
        // Width 10 is written as A. Only a counter that counts up by itself carries the origin,
        // step and interval at the end.
        QTest::newRow("custom counter counting up")
            << 16 << 7 << 10 << newYear << QByteArray("01/01/2031 00:00:00 AxfzU 100 2 10");
        QTest::newRow("hours, minutes and seconds")
            << 9 << 4 << 12 << QDateTime(QDate(2030, 6, 15), QTime(13, 45, 30))
            << QByteArray("15/06/2030 13:45:30 CUfZD");
        QTest::newRow("days without unit name")
            << 0 << 0 << 2 << newYear << QByteArray("01/01/2031 00:00:00 2dfzD");
        // A unit outside the known range falls back to the letter that unit 8 has above.
        QTest::newRow("unknown unit")
            << 1 << 200 << 3 << newYear << QByteArray("01/01/2031 00:00:00 3AfzD");
        // A width of -1 appears as its 32-bit pattern, eight F digits.
        QTest::newRow("negative width")
            << 0 << 10 << -1 << newYear << QByteArray("01/01/2031 00:00:00 FFFFFFFFzfzD");
    }
    void counterFieldCodes()
    {
        QFETCH(int, flags);
        QFETCH(int, unit);
        QFETCH(int, width);
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, code);
        TSGDecounter counter;
        counter.Flags = uint8_t(flags);
        counter.Unit = uint8_t(unit);
        counter.Width = width;
        counter.Time = WallClockToOleDate(time.date(), time.time());
        // Set for every row, so the rows without flag 16 also prove that these three numbers are
        // left out.
        counter.CountOrigin = 100;
        counter.CountStep = 2;
        counter.CountInterval = 10;
        const TEmbFieldCode field = CounterFieldCode(counter);
        QCOMPARE(field.CodeString, code);
        QCOMPARE(glyphCodes(field), QByteArray("0123456789-DHMSdhms: "));
    }

    void counterGlyphTexts()
    {
        TSGDecounter counter;
        const TEmbFieldCode plain = CounterFieldCode(counter);
        // Upper-case codes carry the singular and lower-case codes the plural. The built-in names
        // start with a space that sets them off from the number.
        QCOMPARE(glyphText(plain, 'D'), QStringLiteral(" day"));
        QCOMPARE(glyphText(plain, 'd'), QStringLiteral(" days"));
        QCOMPARE(glyphText(plain, 'S'), QStringLiteral(" second"));
        QCOMPARE(glyphText(plain, 's'), QStringLiteral(" seconds"));
        QCOMPARE(glyphText(plain, ' '), QStringLiteral(" "));
        counter.Flags |= TSGDecounter::cfCustomNames;
        counter.CustomUnits[1] = QStringLiteral("Std.");
        // Plural names sit in the same array as the singular ones, a fixed distance further on.
        counter.CustomUnits[1 + TSGDecounter::kPluralOffset] = QStringLiteral("Stdn.");
        const TEmbFieldCode custom = CounterFieldCode(counter);
        QCOMPARE(glyphText(custom, 'H'), QStringLiteral("Std."));
        QCOMPARE(glyphText(custom, 'h'), QStringLiteral("Stdn."));
        // With custom names on, a name left empty stays empty and does not fall back to the
        // built-in " minute".
        QCOMPARE(glyphText(custom, 'M'), QString());
    }

    void renderedFieldRecord_data()
    {
        QTest::addColumn<int>("colorKind");
        QTest::addColumn<uint>("background");
        // Kind 0 has no background of its own and takes the page's. Kind 12 brings its own red,
        // and kind 26 uses the custom pair set in the test.
        QTest::newRow("red on the page background") << 0 << 0x203040u;
        QTest::newRow("black on red") << 12 << 0x0000FFu;
        QTest::newRow("custom pair") << 26 << 0x00FFFFu;
    }
    void renderedFieldRecord()
    {
        QFETCH(int, colorKind);
        QFETCH(uint, background);
        TEmbFieldSource source;
        source.Object = TSGTimeFormat(1, QStringLiteral("hh:nn am/pm"));
        // Starts left of the page, so the stored position must be held at 0.
        source.X = -4;
        source.LineTop = 10;
        source.LineAscent = 11;
        source.Font = QFont(QStringLiteral("DejaVu Sans"));
        source.Font.setPixelSize(12);
        source.ColorKind = colorKind;
        source.CustomFore = 0x00FF00;
        source.CustomBack = 0x00FFFF;
        // Fixed metrics, 5 pixels per character with ascent 9 and descent 3, keep the expected
        // numbers independent of the installed fonts.
        const TFixedMeasurer measurer;
        TEmbFieldRenderer renderer(1, 0x203040, 2, kUs);
        const TEmbField field = renderer.Render(source, measurer);

        QCOMPARE(field.Tag, QByteArray("TIME"));
        QCOMPARE(field.Background, TColorValue(background));
        QCOMPARE(field.Left, 0);
        // The field shares the baseline of its line: 10 + 11 is the baseline, and the font rises 9
        // above it, so the top is 12.
        QCOMPARE(field.Top, 10 + 11 - 9);
        // The width has to equal what the text layout reserves for the field, so it is taken from
        // the same function with the same spacing.
        QCOMPARE(field.Width,
                 TimeFieldWidth(std::get<TSGTimeFormat>(source.Object), measurer, 2, kUs));
        QCOMPARE(field.Height, 12);
        QCOMPARE(field.FontHeight, 12);
        QCOMPARE(field.Ascent, 9);
        QCOMPARE(field.Descent, 3);
        QCOMPARE(field.CharSpace, 2);
        QCOMPARE(field.CodeString, QByteArray("O:n\x80p"));
        // Ten digits, two separators, the am and pm texts and the space make 15, which puts "pm"
        // at index 13.
        QCOMPARE(field.Glyphs.size(), size_t(15));
        const TEmbGlyph &pm = field.Glyphs[13];
        QCOMPARE(pm.Code, uint8_t('p'));
        QCOMPARE(pm.Advance, 10); // "pm": two characters of 5, without the spacing
        QCOMPARE(pm.A, 1);
        QCOMPARE(pm.C, 1);
        // A, B and C add up to the advance: 1 + 8 + 1 = 10. The picture covers only the B part.
        QCOMPARE(pm.B, 8);
        QCOMPARE(pm.Picture.size(), QSize(8, 12));
        QCOMPARE(pm.Picture.pixel(0, 0), ToQRgb(background));
    }

    // "°C" is one glyph made of two characters. Character spacing belongs between glyphs, so it
    // must neither widen this one nor push the "C" out of its picture.
    void glyphsIgnoreCharacterSpacing()
    {
        TEmbFieldSource source;
        source.Object = TSGTempFormat();
        source.Font = QFont(QStringLiteral("DejaVu Sans"));
        source.Font.setPixelSize(14);
        source.ColorKind = 21; // white
        const QRgb black = qRgb(0, 0, 0);
        const auto degreesC = [&](int charSpace) {
            TEmbFieldRenderer renderer(8, 0, charSpace, kUs);
            const TEmbField field = renderer.Render(source);
            // Ten digits and then ?, - and . come first, so the Celsius glyph has index 13.
            return field.Glyphs[13]; // "°C"
        };
        const TEmbGlyph tight = degreesC(0);
        const TEmbGlyph spaced = degreesC(6);
        QCOMPARE(spaced.Code, uint8_t('C'));
        QCOMPARE(spaced.Picture, tight.Picture);
        QVERIFY(hasInk(spaced.Picture, black, 0));
        // The "C" sits in the right half of the picture, inside it.
        QVERIFY(hasInk(spaced.Picture, black, spaced.Picture.width() / 2));
        const TFontMeasurer measurer(source.Font);
        // The advance is the plain sum of both character widths, without the 6 pixels of spacing.
        QCOMPARE(spaced.Advance, measurer.CharWidth(u'\u00B0') + measurer.CharWidth(u'C'));
    }
};

// Drawing with real fonts needs a GUI application object, so the variant without one cannot be
// used here.
QTEST_MAIN(TestEmbFile)
#include "tst_embfile.moc"
