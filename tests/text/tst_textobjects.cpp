/*
 * Puts the lists of text objects (fonts, pictures, time and sensor formats, counters, paragraph
 * formats, colour pairs) through their stream format, limits and equality rules. Most tests build
 * a list, turn it into bytes with saved, and either compare those bytes with a hex literal or feed
 * them to load on a second list. The hex literals fix the layout, while the round trips show that
 * reader and writer agree with each other. Bad input must end in an exception, whose text
 * failureOf hands back for comparison. Code page and sign colour type are set through global
 * calls, so the tests that depend on them set them first.
 */
#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/codepage.h"
#include "base/errors.h"
#include "support/failure.h"
#include "text/colortype.h"
#include "text/livefieldlists.h"
#include "text/oledate.h"
#include "text/sgbitmap.h"
#include "text/sgcolor.h"
#include "text/sgfont.h"
#include "text/sgparaformat.h"
#include "text/sgtextcolor.h"

#include <QPainter>
#include <QTest>

#include <limits>

using namespace sg;
using namespace sg::test;

namespace {

// Serialises into a fresh array, so the result holds one list from its count onwards and byte 0 is
// the low byte of that count.
template <class List> QByteArray saved(List &list)
{
    QByteArray bytes;
    TByteWriter writer(bytes);
    list.SaveToStream(writer);
    return bytes;
}

// Replaces the content of the list with what the bytes describe, and insists that the reader used
// them all. Without the atEnd check a reader that stopped short of the record's end would go
// unnoticed.
template <class List> void load(List &list, const QByteArray &bytes)
{
    TByteReader reader(bytes);
    list.LoadFromStream(reader);
    // The wording differs from "Bad file format" on purpose of comparison: a test expecting that
    // message fails if the list accepted the data and merely left some behind.
    if (!reader.atEnd())
        throw Exception(QStringLiteral("bytes left over"));
}

// Builds a counter whose fields are far from the defaults, with custom names and a custom unit
// both switched on, so that the optional parts of the record take part in the round trip and
// truncation tests.
TSGDecounter customCounter()
{
    TSGDecounter c;
    c.Flags = TSGDecounter::cfCustomNames | TSGDecounter::cfCountUp;
    c.Unit = TSGDecounter::cuCustom;
    c.Width = 7;
    c.Time = WallClockToOleDate(QDate(2030, 6, 1), QTime(12, 30, 15));
    for (int i = 0; i < 4; ++i) {
        // Slots 0 to 3 get s0 to s3 and slots 8 to 11 get p0 to p3. The texts are all different,
        // so a reader that swaps or shifts slots is caught.
        c.CustomUnits[size_t(i)] = QStringLiteral("s%1").arg(i);
        c.CustomUnits[size_t(i + 8)] = QStringLiteral("p%1").arg(i);
    }
    // Lies below the 32-bit minimum of -2147483648, so the value survives only if the origin is
    // stored in a wider type. The negative step likewise needs a signed field.
    c.CountOrigin = -5000000000LL;
    c.CountStep = -3;
    c.CountInterval = 60;
    return c;
}

// The one odd pixel sits in the bottom right corner, which makes a mirrored, flipped or shifted
// picture differ from the right one.
QImage smallPicture()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 0, 0));
    return picture;
}

} // namespace

class TestTextObjects : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the state of freshly built objects. Font and paragraph lists start with one item, at
    // index 0, whereas the other lists start empty, and later index and count checks build on
    // that.
    void defaults()
    {
        const TSGFontList fonts;
        QCOMPARE(fonts.Count(), 1);
        QCOMPARE(fonts.Items(0).Name, QStringLiteral("Times New Roman"));
        QCOMPARE(fonts.Items(0).Charset, 1);
        QCOMPARE(fonts.Items(0).Size, 8);
        const TSGParaFormats paras;
        QCOMPARE(paras.Count(), 1);
        QCOMPARE(paras.Items(0).FirstIndent, 0);
        QCOMPARE(TSGTimeFormat().Format(), QStringLiteral("yyyy/m/d h:nn"));
        QCOMPARE(TSGTimeFormat().Flags, 1u);
        const TSGTempFormat temp;
        QCOMPARE(temp.Flags, 1);
        QCOMPARE(temp.IntDigits, 3);
        const TSGDecounter counter;
        QCOMPARE(counter.Flags, 13);
        QCOMPARE(counter.Unit, 8);
        QCOMPARE(counter.CountOrigin, 10000000);
        // The default target is 1 January of the year after the current one, so the expected date
        // is computed at run time. DefaultTime takes the day as an argument, which allows the
        // fixed check below: 31 December 2024 gives 1 January 2025.
        QCOMPARE(OleDateToWallClock(counter.Time).date,
                 QDate(QDate::currentDate().year() + 1, 1, 1));
        QCOMPARE(OleDateToWallClock(TSGDecounter::DefaultTime(QDate(2024, 12, 31))).date,
                 QDate(2025, 1, 1));
        QCOMPARE(TSGTextColor().ForeColor, 255u);
        QCOMPARE(TSGTempFormats().RealValue, 10000.0);
    }

    // Compares written bytes with literals, so a change of layout shows even if the reader was
    // changed along with the writer. Numbers are little-endian and each stream opens with a
    // four-byte item count.
    void streamForms()
    {
        TSGTempFormats temps;
        // NewItem appends an item and returns a reference to it, so the assignments below edit the
        // item inside the list and show up in the saved bytes.
        TSGTempFormat &t = temps.NewItem();
        t.Flags = 1;
        t.Unit = TSGTempFormat::tuKelvin;
        t.IntDigits = 3;
        t.Decimals = 1;
        t.SensorType = TSGTempFormat::stHumidity;
        // After the flags byte come three bytes the reader ignores, then unit 02, digits 03 and
        // decimals 01, then the sensor type as a four-byte number.
        QCOMPARE(saved(temps).toHex(), QByteArray("01000000"
                                                  "01020003"
                                                  "020301"
                                                  "01000000"));
        // Version belongs to the list and selects the record form. At 0 the four bytes of the
        // sensor type are left out, and the rest of the record stays the same.
        temps.Version = 0;
        QCOMPARE(saved(temps).toHex(), QByteArray("01000000"
                                                  "01020003"
                                                  "020301"));

        TSGParaFormats paras;
        paras.Items(0).FirstIndent = -2;
        paras.Items(0).LeftIndent = 5;
        // The four zero bytes ahead of the indents carry no field. Indents are signed, so -2
        // becomes feffffff.
        QCOMPARE(saved(paras).toHex(), QByteArray("01000000"
                                                  "00000000"
                                                  "feffffff"
                                                  "05000000"));

        TSGFontList fonts;
        fonts.Items(0).Name = QStringLiteral("Ab");
        fonts.Items(0).Style = TSGFont::fsBold | TSGFont::fsUnderline;
        fonts.Items(0).Size = 12;
        // The name is a length byte followed by its characters, here 02 and "Ab". Charset and
        // style take one byte each, bold with underline giving 05, and the size takes four.
        QCOMPARE(saved(fonts).toHex(), QByteArray("01000000"
                                                  "024162"
                                                  "01"
                                                  "05"
                                                  "0c000000"));

        TSGTextColorList pairs;
        pairs.Add(TSGTextColor(0x00FF00, 0x123456));
        QCOMPARE(saved(pairs).toHex(), QByteArray("01000000"
                                                  "00ff0000"
                                                  "56341200"));

        TSGTimeFormats times;
        times.Add(TSGTimeFormat(0, QStringLiteral("hh:nn")));
        QCOMPARE(saved(times).toHex(), QByteArray("01000000"
                                                  "00000000"
                                                  "05"
                                                  "68683a6e6e"));

        TSGDecounterList counters;
        TSGDecounter &c = counters.NewItem();
        c.Flags = 13;
        c.Unit = 3;
        // Needs nine bits, but the record gives the width one byte: 0x104 is written as 04.
        c.Width = 0x104;
        c.Time = 1.5;
        QCOMPARE(saved(counters).toHex(), QByteArray("01000000"
                                                     "0d030000"
                                                     "03"
                                                     "04"
                                                     "000000000000f83f"));

        TSGBitmapList bitmaps;
        TSGBitmap &b = bitmaps.NewItem();
        b.Bytes = QByteArray("BMxy");
        // Two lengths precede the picture data. The first belongs to a block that is written
        // empty, the second counts the four bytes of "BMxy". The bytes are stored as they are,
        // without being decoded.
        QCOMPARE(saved(bitmaps).toHex(), QByteArray("01000000"
                                                    "00000000"
                                                    "04000000"
                                                    "424d7879"));
    }

    // Feeds in data the writer would not produce, with junk in the places the reader must step
    // over. A reader that took junk for a field, or skipped too little, would get the later fields
    // wrong.
    void readersSkipWhatTheyIgnore()
    {
        TSGBitmapList bitmaps;
        // The first length is 2, so the two ee bytes are skipped before the second length, 3, is
        // read and "ABC" taken as the picture.
        load(bitmaps, QByteArray::fromHex("01000000"
                                          "02000000"
                                          "eeee"
                                          "03000000"
                                          "414243"));
        QCOMPARE(bitmaps.Items(0).Bytes, QByteArray("ABC"));

        TSGParaFormats paras;
        load(paras, QByteArray::fromHex("01000000"
                                        "efbeadde"
                                        "01000000"
                                        "02000000"));
        QCOMPARE(paras.Items(0).LeftIndent, 2);

        TSGTempFormats temps;
        // Three ff bytes follow the flags and must not reach a field. The sensor type is stored as
        // 0x01020304, of which just the low byte, 4, is kept.
        load(temps, QByteArray::fromHex("01000000"
                                        "00ffffff"
                                        "010402"
                                        "04030201"));
        QCOMPARE(temps.Items(0).Flags, 0);
        QCOMPARE(temps.Items(0).Unit, 1);
        QCOMPARE(temps.Items(0).IntDigits, 4);
        QCOMPARE(temps.Items(0).Decimals, 2);
        QCOMPARE(temps.Items(0).SensorType, 4);

        // Must be set before loading, because the seven-byte record has no sensor type. The item
        // is then a temperature, and the 4 from the previous load does not linger.
        temps.Version = 0;
        load(temps, QByteArray::fromHex("01000000"
                                        "00000000"
                                        "010402"));
        QCOMPARE(temps.Items(0).SensorType, TSGTempFormat::stTemperature);

        TSGFontList fonts;
        // A length byte of 0 means an empty name, which must not be replaced by the default font
        // name.
        load(fonts, QByteArray::fromHex("01000000"
                                        "00"
                                        "00"
                                        "00"
                                        "08000000"));
        QCOMPARE(fonts.Items(0).Name, QString());

        TSGTimeFormats times;
        load(times, QByteArray::fromHex("01000000"
                                        "01000000"
                                        "0a") +
                        "Time: hh:n");
        // The stored ten characters have no quotes. Letters that are not format codes come back as
        // quoted literal text, joined with the colon and space after them, while hh:n stays a
        // format.
        QCOMPARE(times.Items(0).Format(), QStringLiteral("'Time: 'hh:n"));
    }

    // Saves each kind of list and loads it into a second one. The font and paragraph targets
    // already hold their default item, so a count of 2 afterwards also proves that loading
    // replaces items and does not append.
    void roundTrips()
    {
        TSGFontList fonts;
        TSGFont font;
        font.Name = QStringLiteral("Caf\u00e9 Sans");
        font.Charset = 0;
        font.Style = 15;
        font.Size = -11;
        fonts.Add(font);
        TSGFontList fontsBack;
        load(fontsBack, saved(fonts));
        QCOMPARE(fontsBack.Count(), 2);
        QVERIFY(fontsBack.Items(1).Equals(font));
        QVERIFY(fontsBack.Items(0).Equals(TSGFont()));

        TSGBitmapList bitmaps;
        bitmaps.Add(TSGBitmap(smallPicture()));
        bitmaps.NewItem();
        TSGBitmapList bitmapsBack;
        load(bitmapsBack, saved(bitmaps));
        QVERIFY(bitmapsBack.Items(0).Equals(bitmaps.Items(0)));
        QVERIFY(bitmapsBack.Items(1).Bytes.isEmpty());

        TSGTimeFormats times;
        times.Add(TSGTimeFormat(0, QStringLiteral("\"it's\" dddd, d mmmm yyyy")));
        TSGTimeFormats timesBack;
        load(timesBack, saved(times));
        QVERIFY(timesBack.Items(0).Equals(times.Items(0)));
        // Spaces next to a literal are merged into it, so the closing quote moves behind the
        // space. Double quotes are kept because the text itself contains an apostrophe.
        QCOMPARE(timesBack.Items(0).Format(), QStringLiteral("\"it's \"dddd, d mmmm yyyy"));

        TSGTempFormats temps;
        TSGTempFormat &temp = temps.NewItem();
        temp.SensorType = TSGTempFormat::stTemperatureB;
        temp.Unit = TSGTempFormat::tuFahrenheit;
        temp.Flags = 0;
        temp.IntDigits = 2;
        temp.Decimals = 2;
        TSGTempFormats tempsBack;
        load(tempsBack, saved(temps));
        QVERIFY(tempsBack.Items(0).Equals(temp));

        TSGDecounterList counters;
        counters.Add(customCounter());
        // A plain counter follows the custom one, so the reader has to find the exact end of the
        // longer record to get this one right.
        counters.NewItem();
        TSGDecounterList countersBack;
        load(countersBack, saved(counters));
        QCOMPARE(countersBack.Count(), 2);
        QVERIFY(countersBack.Items(0).Equals(counters.Items(0)));
        QCOMPARE(countersBack.Items(0).CustomUnits, counters.Items(0).CustomUnits);
        QCOMPARE(countersBack.Items(0).CountOrigin, -5000000000LL);
        QCOMPARE(countersBack.Items(0).CountStep, -3);
        QVERIFY(countersBack.Items(1).Equals(counters.Items(1)));

        TSGParaFormats paras;
        TSGParaFormat &para = paras.NewItem();
        para.FirstIndent = 10;
        para.LeftIndent = 20;
        TSGParaFormats parasBack;
        load(parasBack, saved(paras));
        QCOMPARE(parasBack.Count(), 2);
        QVERIFY(parasBack.Items(1).Equals(para));

        TSGTextColorList pairs;
        // Uses all 32 bits of the colour, so a reader that masked off the top byte would fail the
        // comparison.
        pairs.Add(TSGTextColor(0xFFFFFFFF, 7));
        TSGTextColorList pairsBack;
        load(pairsBack, saved(pairs));
        QVERIFY(pairsBack.Items(0).Equals(pairs.Items(0)));
    }

    // A name has a one-byte length, so at most 255 bytes fit. In UTF-8 each of the 200 characters
    // takes two bytes; 255 would split one, so the cut falls at 254 bytes, which is 127
    // characters.
    void shortStringsAreCutAtACharacterBoundary()
    {
        QVERIFY(TCodePage::setName(QStringLiteral("UTF-8")));
        TSGFontList fonts;
        fonts.Items(0).Name = QString(200, QChar(0x00E9));
        const QByteArray bytes = saved(fonts);
        // Index 4 is the length byte of the name, right after the four-byte count.
        QCOMPARE(uint8_t(bytes[4]), 254);
        TSGFontList back;
        load(back, bytes);
        QCOMPARE(back.Items(0).Name, QString(127, QChar(0x00E9)));
        // The code page is shared by the whole process, so it is put back for the tests that run
        // after this one.
        QVERIFY(TCodePage::setName(TCodePage::defaultName()));
    }

    // Covers what counts as the same object, which also decides whether Intern reuses an item or
    // appends a new one.
    void equality()
    {
        TSGFont lower;
        lower.Name = QStringLiteral("arial");
        TSGFont upper;
        upper.Name = QStringLiteral("Arial");
        TSGFontList fonts;
        fonts.Add(lower);
        // Names are compared with case. Index 0 is the default font and "arial" sits at 1, so
        // "Arial" is not found and Intern appends it at 2, while interning "arial" again returns
        // 1.
        QCOMPARE(fonts.IndexOf(upper), -1);
        QCOMPARE(fonts.Intern(upper), 2);
        QCOMPARE(fonts.Intern(lower), 1);
        // An object of another type is simply not found; the search does not fail on it.
        QCOMPARE(fonts.IndexOf(TSGParaFormat()), -1);

        TSGDecounter a;
        TSGDecounter b = a;
        b.CustomUnits[0] = QStringLiteral("Tag");
        b.CountOrigin = 5;
        // The two differ in a custom name and in the origin, yet are equal, because neither field
        // is in use: names count only with cfCustomNames set, the origin only with the custom
        // unit.
        QVERIFY(a.Equals(b));
        b.Flags |= TSGDecounter::cfCustomNames;
        a.Flags |= TSGDecounter::cfCustomNames;
        QVERIFY(!a.Equals(b));
        a.CustomUnits[0] = QStringLiteral("Tag");
        QVERIFY(a.Equals(b));
        a.Unit = b.Unit = TSGDecounter::cuCustom;
        // Names now agree, but the custom unit brings the origin into play, and a still has the
        // default where b has 5.
        QVERIFY(!a.Equals(b));

        TSGParaFormat p;
        TSGParaFormat q;
        q.LeftIndent = 1;
        QVERIFY(!p.Equals(q));
        p.Assign(q);
        QVERIFY(p.Equals(q));

        TSGBitmap picture(smallPicture());
        QVERIFY(picture.Matches(smallPicture()));
        QImage other = smallPicture();
        other.setPixel(0, 0, qRgb(0, 0, 0));
        QVERIFY(!picture.Matches(other));
        TSGBitmapList bitmaps;
        bitmaps.Add(picture);
        QCOMPARE(bitmaps.IndexOf(smallPicture()), 0);
        QCOMPARE(bitmaps.IndexOf(other), -1);
    }

    void desktopFonts()
    {
        QFont desktop(QStringLiteral("DejaVu Sans"), 14);
        desktop.setItalic(true);
        desktop.setStrikeOut(true);
        const TSGFont font(desktop);
        QCOMPARE(font.Name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.Style, TSGFont::fsItalic | TSGFont::fsStrikeOut);
        QCOMPARE(font.Size, 14);
        QVERIFY(font.Matches(desktop));
        QFont applied;
        font.ApplyTo(applied);
        QVERIFY(applied.italic() && applied.strikeOut() && !applied.bold());
        QCOMPARE(applied.pointSize(), 14);
        QFont pixels(QStringLiteral("DejaVu Sans"));
        pixels.setPixelSize(16);
        // A font sized in pixels has no point size to copy, so it is converted: 16 pixels times 72
        // / 96 gives 12 points.
        QCOMPARE(TSGFont(pixels).Size, 12);
    }

    // Supplies one complete stream per list type. The kind number must match the case in the
    // test's switch, where 6 is handled by the default branch. Lists that start empty get an item
    // first, so that there is a record to cut.
    void truncatedStreamsAreBadFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        TSGFontList fonts;
        QTest::newRow("fonts") << saved(fonts) << 0;
        TSGBitmapList bitmaps;
        bitmaps.Add(TSGBitmap(smallPicture()));
        QTest::newRow("bitmaps") << saved(bitmaps) << 1;
        TSGTimeFormats times;
        times.NewItem();
        QTest::newRow("times") << saved(times) << 2;
        TSGTempFormats temps;
        temps.NewItem();
        QTest::newRow("sensors") << saved(temps) << 3;
        TSGDecounterList counters;
        counters.Add(customCounter());
        QTest::newRow("counters") << saved(counters) << 4;
        TSGParaFormats paras;
        QTest::newRow("paragraphs") << saved(paras) << 5;
        TSGTextColorList pairs;
        pairs.NewItem();
        QTest::newRow("pairs") << saved(pairs) << 6;
    }
    void truncatedStreamsAreBadFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        std::unique_ptr<TSGObjectList> list;
        switch (kind) {
        case 0:
            list = std::make_unique<TSGFontList>();
            break;
        case 1:
            list = std::make_unique<TSGBitmapList>();
            break;
        case 2:
            list = std::make_unique<TSGTimeFormats>();
            break;
        case 3:
            list = std::make_unique<TSGTempFormats>();
            break;
        case 4:
            list = std::make_unique<TSGDecounterList>();
            break;
        case 5:
            list = std::make_unique<TSGParaFormats>();
            break;
        default:
            list = std::make_unique<TSGTextColorList>();
            break;
        }
        const qsizetype before = list->Count();
        // Tries every cut from no bytes at all up to one byte short. The same list is reused
        // throughout, and its count must not move, so a failed load may not leave half-read items
        // behind.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            const QString error = failureOf([&] {
                const QByteArray prefix = bytes.left(n);
                TByteReader reader(prefix);
                list->LoadFromStream(reader);
            });
            QCOMPARE(error, QStringLiteral("Bad file format"));
            QCOMPARE(list->Count(), before);
        }
        // The whole stream must still load into the list after all those failures, and be used up
        // exactly.
        TByteReader reader(bytes);
        list->LoadFromStream(reader);
        QVERIFY(reader.atEnd());
    }

    // Checks the item limits on loading and the length fields of pictures. Each list is tried at
    // its limit and one above it, with enough data behind the count that running out of bytes
    // cannot be the cause.
    void countsAreBounded()
    {
        TSGFontList fonts;
        const QString huge = failureOf([&] { load(fonts, QByteArray::fromHex("ffffffff")); });
        QCOMPARE(huge, QStringLiteral("Bad file format"));
        QCOMPARE(fonts.Count(), 1);

        // Seven zero bytes make an empty-named font, so the count alone decides.
        QByteArray full = QByteArray::fromHex("00000100") + QByteArray(0x10000 * 7, '\0');
        // The count reads 0x10000, the largest a font list takes. The next stream says 0x10001 and
        // is refused, although its records are all there.
        load(fonts, full);
        QCOMPARE(fonts.Count(), 0x10000);
        QByteArray over = QByteArray::fromHex("01000100") + QByteArray(0x10001 * 7, '\0');
        QCOMPARE(failureOf([&] { load(fonts, over); }), QStringLiteral("Bad file format"));

        TSGTextColorList pairs;
        // Colour pairs have half the limit, 0x8000, and take eight bytes each, four per colour.
        QByteArray pairsOver = QByteArray::fromHex("01800000") + QByteArray(0x8001 * 8, '\0');
        QCOMPARE(failureOf([&] { load(pairs, pairsOver); }), QStringLiteral("Bad file format"));
        QByteArray pairsFull = QByteArray::fromHex("00800000") + QByteArray(0x8000 * 8, '\0');
        load(pairs, pairsFull);
        QCOMPARE(pairs.Count(), 0x8000);

        TSGBitmapList bitmaps;
        // Tries both length fields in turn, first the skipped block and then the picture data.
        // Each claims far more bytes than follow and must be refused as a format error.
        QCOMPARE(failureOf([&] {
                     load(bitmaps, QByteArray::fromHex("01000000"
                                                       "ffffff7f"
                                                       "00000000"));
                 }),
                 QStringLiteral("Bad file format"));
        QCOMPARE(failureOf([&] {
                     load(bitmaps, QByteArray::fromHex("01000000"
                                                       "00000000"
                                                       "ffffffff"));
                 }),
                 QStringLiteral("Bad file format"));
    }

    // The limits that hold for loading also hold for adding items one at a time, and a refused
    // item leaves the count as it was.
    void insertingBeyondTheIndexSpaceIsRefused()
    {
        TSGTextColorList pairs;
        for (int i = 0; i < 0x8000; ++i)
            pairs.NewItem();
        QCOMPARE(pairs.Capacity(), 0x8000);
        QCOMPARE(failureOf([&] { pairs.Add(TSGTextColor()); }),
                 QStringLiteral("The text holds too many objects."));
        QCOMPARE(pairs.Count(), 0x8000);

        TSGParaFormats paras;
        // Starts at 1 because the list already holds its default item; 0xFFFF more bring it to
        // 0x10000.
        for (int i = 1; i < 0x10000; ++i)
            paras.NewItem();
        QVERIFY_THROWS_EXCEPTION(Exception, paras.NewItem());
        QCOMPARE(paras.Count(), 0x10000);
    }

    void counterInstantsAreChecked()
    {
        TSGDecounterList counters;
        // The last eight bytes are the instant as a little-endian double, here a NaN, which passes
        // no ordinary range comparison and so has to be caught as well.
        QByteArray nan = QByteArray::fromHex("01000000"
                                             "0d030000"
                                             "0303"
                                             "000000000000f87f");
        QCOMPARE(failureOf([&] { load(counters, nan); }), QStringLiteral("Bad file format"));
        // This double is 4194304 days. The OLE date for 31 December 9999 is 2958465, so the
        // instant lies beyond the calendar's range.
        QByteArray farFuture = QByteArray::fromHex("01000000"
                                                   "0d030000"
                                                   "0303"
                                                   "0000000000005041");
        QCOMPARE(failureOf([&] { load(counters, farFuture); }), QStringLiteral("Bad file format"));
    }

    void pictureMetricsAndDrawing()
    {
        TSGBitmapList bitmaps;
        bitmaps.Add(TSGBitmap(smallPicture()));
        TSGBitmap broken;
        // Starts with the bitmap signature but cannot be decoded. Such an item must measure as
        // zero and draw nothing.
        broken.Bytes = QByteArray("BM") + QByteArray(24, '\xff');
        bitmaps.Add(broken);
        // Reports empty metrics, so the sizes found below can come only from the picture.
        struct NoFont : TGlyphMeasurer {
            TSGGlyphMetrics CharMetrics(QChar) const override { return {}; }
            TSGGlyphMetrics FontMetrics() const override { return {}; }
        } none;
        // Filled with ones so that the zeros expected below prove the fields were written. The ABC
        // request also sets the advance, to the picture's width of 3.
        TSGGlyphMetrics m{1, 1, 1, 1, 1, 1, 1};
        bitmaps.Measure(mfABC | mfVertical, none, m, 0);
        QCOMPARE(m.advance, 3);
        QCOMPARE(m.A, 0);
        QCOMPARE(m.B, 3);
        QCOMPARE(m.C, 0);
        QCOMPARE(m.height, 2);
        QCOMPARE(m.ascent, 0);
        QCOMPARE(m.descent, 0);
        bitmaps.Measure(mfAdvance | mfHeight, none, m, 1);
        QCOMPARE(m.advance, 0);
        QCOMPARE(m.height, 0);

        TSGColor color;
        bitmaps.Color = &color;
        SetSignColorType(8);
        QImage canvas(6, 4, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            QPainter p(&canvas);
            // The picture, item 0, goes to x 2 and y 1, which puts its red corner at (4, 2). The
            // second call draws the broken item at the origin, and pixel (1, 1) stays black.
            bitmaps.Draw(p, none, 2, m, 0, 1);
            bitmaps.Draw(p, none, 0, m, 1, 0);
        }
        QCOMPARE(canvas.pixel(2, 1), qRgb(10, 20, 30));
        QCOMPARE(canvas.pixel(4, 2), qRgb(200, 0, 0));
        QCOMPARE(canvas.pixel(1, 1), qRgb(0, 0, 0));

        color.Invert = true;
        // Takes effect at drawing time: the same list now gives other colours, without being
        // loaded again.
        SetSignColorType(1);
        {
            QPainter p(&canvas);
            bitmaps.Draw(p, none, 0, m, 0, 0);
        }
        // At the 8-bit depth the picture shows in the sign palette's colours.
        QCOMPARE(canvas.pixel(0, 0), qRgb(255, 255, 255));
        // Red 200 is first matched to the palette's 0xBF and then inverted. The dark pixel (10,
        // 20, 30) becomes black in the same way, and so white after inverting.
        QCOMPARE(canvas.pixel(2, 1), qRgb(255 - 0xBF, 255, 255));
    }
};

// Fonts and painting need a GUI application object, which this main creates before the tests run.
QTEST_MAIN(TestTextObjects)
#include "tst_textobjects.moc"
