/*
 * Checks the text and the pixel widths of fields that change while a message is on show: counters,
 * sensor readings and clock times. The table tests send each row through counter() and
 * secondsFromTarget(), or through a sensor format, so an expected string depends only on fixed
 * inputs and never on the real clock. The width tests use a measurer whose numbers can be added up
 * by hand. The last two cases go through the field lists, which combine one item with state shared
 * by the list, such as Now, RealValue or CharSpace. That state has to be set before text or
 * metrics are asked for.
 */
#include "fixedmeasurer.h"
#include "text/countertext.h"
#include "text/fontmeasurer.h"
#include "text/livefieldlists.h"
#include "text/oledate.h"
#include "text/sgcolor.h"

#include <QPainter>
#include <QTest>

#include <limits>

using namespace sg;

namespace {

// Every counter from counter() aims at this moment. listsMeasureTheirCurrentText also uses it as
// the current time, which is why its date reads as the first day of the first month.
const double kTarget = WallClockToOleDate(QDate(2025, 1, 1), QTime(0, 0));

// Adds the offset in whole milliseconds and only then converts back. A second is 1/86400 of a day,
// which a double cannot hold exactly, so adding day fractions could push a case such as 59 against
// 60 seconds over its boundary.
double secondsFromTarget(int64_t seconds)
{
    return MsecsToOleDate(OleDateToMsecs(kTarget) + seconds * 1000);
}

// Unit and flags come in as int because the test tables have int columns; both are narrowed to a
// byte here, so values must stay within 0 to 255.
TSGDecounter counter(int unit, int flags, int width = 3)
{
    TSGDecounter c;
    c.Unit = uint8_t(unit);
    c.Flags = uint8_t(flags);
    c.Width = width;
    c.Time = kTarget;
    return c;
}

constexpr int kShow = TSGDecounter::cfShowUnit;
constexpr int kWhole = TSGDecounter::cfWholeUnits;
constexpr int kZeros = TSGDecounter::cfLeadingZeros;
constexpr int kUp = TSGDecounter::cfCountUp;

} // namespace

class TestLiveFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void counterText_data()
    {
        // A negative offset means the target still lies ahead, a positive one that it has passed.
        // Units are cut down unless kWhole is set: 86401 seconds left give "1 day", and with
        // kWhole the started second day counts too, giving "2 days".
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("offset"); // seconds from the target
        QTest::addColumn<QString>("text");
        const qint64 day = 86400;
        QTest::newRow("a day and a second left") << 0 << kShow << 3 << -(day + 1) << "1 day";
        QTest::newRow("started day counts") << 0 << (kShow | kWhole) << 3 << -(day + 1) << "2 days";
        QTest::newRow("passed target shows 0") << 3 << kZeros << 3 << qint64(10) << "000";
        QTest::newRow("passed target, no padding") << 3 << 0 << 3 << qint64(10) << "0";
        // Zero takes the singular name, just like one.
        QTest::newRow("at the target") << 2 << kShow << 3 << qint64(0) << "0 minute";
        QTest::newRow("counting up, still ahead") << 3 << kUp << 3 << qint64(-5) << "0";
        QTest::newRow("counting up") << 1 << (kUp | kShow) << 3 << qint64(7200) << "2 hours";
        // A number that needs more digits than Width is replaced by Width dashes, never cut: 12345
        // in three places gives "---", and 123 in two places gives "--" with the unit name still
        // after it.
        QTest::newRow("overflow") << 3 << 0 << 3 << qint64(-12345) << "---";
        QTest::newRow("overflow keeps the name") << 3 << kShow << 2 << qint64(-123) << "-- seconds";
        QTest::newRow("no width") << 3 << 0 << 0 << qint64(-5) << "";
        // kWhole has no effect on seconds, because the offset holds no part of a second to round
        // up.
        QTest::newRow("seconds never round up") << 3 << kWhole << 3 << qint64(-59) << "59";
        // Unit 8 picks the largest unit that has been reached: 59 seconds stay seconds, 60 become
        // one minute. Only that unit is shown, so 5 hours and 7 seconds give "5 hours".
        QTest::newRow("automatic: seconds") << 8 << kShow << 3 << qint64(-59) << "59 seconds";
        QTest::newRow("automatic: minutes") << 8 << kShow << 3 << qint64(-60) << "1 minute";
        QTest::newRow("automatic: hours") << 8 << kShow << 3 << qint64(-5 * 3600 - 7) << "5 hours";
        QTest::newRow("automatic: days") << 8 << kShow << 3 << -(3 * day + 5) << "3 days";
        QTest::newRow("automatic: whole days")
            << 8 << (kShow | kWhole) << 3 << -(3 * day + 5) << "4 days";
        QTest::newRow("automatic: up") << 8 << (kUp | kZeros) << 3 << qint64(90) << "001";
        const qint64 dhms = 2 * day + 3 * 3600 + 4 * 60 + 5;
        // Clock formats drop whatever is larger than their first part. Of a day and 3725 seconds
        // the day disappears, and 3725 = 3600 + 2 * 60 + 5 gives 01:02:05; nn:ss loses the hour as
        // well.
        QTest::newRow("hh:nn:ss") << 4 << 0 << 3 << -(day + 3725) << "01:02:05";
        QTest::newRow("hh:nn") << 5 << 0 << 3 << -(day + 3725) << "01:02";
        QTest::newRow("nn:ss") << 6 << 0 << 3 << -(day + 3725) << "02:05";
        QTest::newRow("hh:nn:ss over") << 4 << 0 << 3 << qint64(5) << "00:00:00";
        QTest::newRow("hh:nn:ss up") << 4 << kUp << 3 << qint64(3725) << "01:02:05";
        // Width and zero padding apply to the day count alone, since the clock part has two digits
        // per number in any case.
        QTest::newRow("dd hh:nn") << 9 << (kShow | kZeros) << 3 << -dhms << "002 days 03:04";
        QTest::newRow("dd hh:nn:ss") << 10 << (kShow | kZeros) << 3 << -dhms << "002 days 03:04:05";
        // kWhole raises the day count from 2 to 3 but leaves the clock part as it was, so the two
        // parts no longer add up to the time left.
        QTest::newRow("dd hh:nn:ss whole")
            << 10 << (kShow | kZeros | kWhole) << 3 << -dhms << "003 days 03:04:05";
        QTest::newRow("unknown unit counts automatically")
            << 40 << kShow << 3 << qint64(-61) << "1 minute";
    }
    void counterText()
    {
        QFETCH(int, unit);
        QFETCH(int, flags);
        QFETCH(int, width);
        QFETCH(qint64, offset);
        QFETCH(QString, text);
        QCOMPARE(CounterText(counter(unit, flags, width), secondsFromTarget(offset)), text);
    }

    // The expected value is the origin moved by one step per interval, with intervals rounded
    // towards the past. With interval 10, an offset of 25 is 2 intervals and gives 100 - 2 = 98
    // counting down; an offset of -5 is interval -1 and gives 101. Counting up swaps the signs.
    void customCounter_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("origin");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("interval");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("down, after") << 0 << qint64(100) << 1 << 10 << qint64(25) << "98";
        QTest::newRow("down, before") << 0 << qint64(100) << 1 << 10 << qint64(-5) << "101";
        QTest::newRow("up, after") << kUp << qint64(100) << 1 << 10 << qint64(25) << "102";
        QTest::newRow("up, before") << kUp << qint64(100) << 1 << 10 << qint64(-5) << "99";
        QTest::newRow("padded") << kZeros << qint64(7) << 0 << 10 << qint64(0) << "007";
        // Ten steps down from 1 would be -9; the shown value stops at 0.
        QTest::newRow("never negative") << 0 << qint64(1) << 1 << 1 << qint64(10) << "0";
        QTest::newRow("no unit name") << kShow << qint64(5) << 1 << 10 << qint64(0) << "5";
        // With no interval there is nothing to divide by, so the origin is shown however much time
        // has passed.
        QTest::newRow("zero interval keeps origin")
            << 0 << qint64(42) << 5 << 0 << qint64(1000) << "42";
        // Both the product of step and intervals and the sum with the origin are far beyond 64
        // bits here, and the result has to stay at the largest value without wrapping round.
        QTest::newRow("saturates")
            << kUp << std::numeric_limits<qint64>::max() << std::numeric_limits<int>::max() << 1
            << qint64(100000000) << QString::number(std::numeric_limits<qint64>::max());
        // One second before the target counts as one step back, so 9 becomes 10. The size of this
        // interval, 2147483648, does not fit an int, so negating it as an int would overflow.
        QTest::newRow("extreme interval")
            << 0 << qint64(9) << 1 << std::numeric_limits<int>::min() << qint64(-1) << "10";
    }
    void customCounter()
    {
        QFETCH(int, flags);
        QFETCH(qint64, origin);
        QFETCH(int, step);
        QFETCH(int, interval);
        QFETCH(qint64, offset);
        QFETCH(QString, text);
        TSGDecounter c = counter(TSGDecounter::cuCustom, flags, 20);
        // Width 20 leaves room for the 19 digits of the saturated value. Rows with padding go back
        // to 3, or "007" would become twenty characters long.
        if (flags & kZeros)
            c.Width = 3;
        c.CountOrigin = origin;
        c.CountStep = step;
        c.CountInterval = interval;
        QCOMPARE(CounterText(c, secondsFromTarget(offset)), text);
    }

    // The second argument selects the unit, the third is the count that decides between singular
    // and plural. Names carry their own leading space, so the caller joins them to the number
    // directly.
    void unitNames()
    {
        TSGDecounter c = counter(0, kShow);
        QCOMPARE(UnitName(c, 0, 0), QStringLiteral(" day"));
        QCOMPARE(UnitName(c, 1, 1), QStringLiteral(" hour"));
        QCOMPARE(UnitName(c, 2, 2), QStringLiteral(" minutes"));
        QCOMPARE(UnitName(c, 3, 7), QStringLiteral(" seconds"));
        c.Flags |= TSGDecounter::cfCustomNames;
        // For hours the singular sits at index 1 and the plural at index 9 of the same array.
        c.CustomUnits[1] = QStringLiteral(" Stunde");
        c.CustomUnits[9] = QStringLiteral(" Stunden");
        QCOMPARE(UnitName(c, 1, 1), QStringLiteral(" Stunde"));
        QCOMPARE(UnitName(c, 1, 3), QStringLiteral(" Stunden"));
        // Once custom names are on, a name left unset stays empty; the built-in " days" does not
        // step in.
        QCOMPARE(UnitName(c, 0, 3), QString());
        c.Unit = TSGDecounter::cuHours;
        QCOMPARE(CounterText(c, secondsFromTarget(-3 * 3600)), QStringLiteral("3 Stunden"));
    }

    // Digits has two roles in these rows. With a reading it is the width of the whole number,
    // sign, point and decimals included, so " 21.5" and " -5.3" both fill 5 places. Without one it
    // is the number of question marks before the point. Readings of 1000 and 10000 both stand for
    // a missing value.
    void sensorText_data()
    {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("reading");
        QTest::addColumn<QString>("text");
        QTest::newRow("no reading") << 0 << 0 << 1 << 3 << 1 << 10000.0 << "???.?\u00b0C";
        QTest::newRow("no reading, no decimals") << 3 << 1 << 1 << 2 << 0 << 1000.0 << "??\u00b0F";
        QTest::newRow("humidity") << 1 << 0 << 1 << 2 << 0 << 60.0 << "60%";
        QTest::newRow("padded") << 0 << 1 << 1 << 5 << 1 << 21.46 << " 21.5\u00b0F";
        QTest::newRow("kelvin has no degree") << 4 << 2 << 1 << 3 << 0 << 300.0 << "300K";
        QTest::newRow("unit hidden") << 2 << 0 << 0 << 3 << 0 << 12.0 << " 12";
        QTest::newRow("negative") << 0 << 0 << 1 << 5 << 1 << -5.3 << " -5.3\u00b0C";
    }
    void sensorText()
    {
        QFETCH(int, sensor);
        QFETCH(int, unit);
        QFETCH(int, flags);
        QFETCH(int, digits);
        QFETCH(int, decimals);
        QFETCH(double, reading);
        QFETCH(QString, text);
        TSGTempFormat f;
        f.SensorType = uint8_t(sensor);
        f.Unit = uint8_t(unit);
        f.Flags = uint8_t(flags);
        f.IntDigits = digits;
        f.Decimals = decimals;
        QCOMPARE(SensorTextReal(f, reading), text);
    }

    // The sums are spelled out so that a failure shows which part moved. A digit takes 6 pixels
    // and is followed by 1 of character spacing, hence the factor 7.
    void fieldWidths()
    {
        const TFixedMeasurer m;
        TSGTempFormat sensor;
        sensor.IntDigits = 3;
        sensor.Decimals = 1;
        // "-.-°C": 4 + 5 + 4 + 5 + 5.
        QCOMPARE(SensorFieldWidth(sensor, m, 1), 4 * 7 + 5 + 23 - 1);
        sensor.SensorType = TSGTempFormat::stHumidity;
        sensor.Decimals = 0;
        QCOMPARE(SensorFieldWidth(sensor, m, 1), 3 * 7 + 2 + 9 - 1);

        // Eight characters with seven gaps: six digits of 6, two colons of 2 and 7 for the gaps
        // make 47.
        QCOMPARE(CounterFieldWidth(counter(4, 0), m, 1), 6 * 6 + 2 * 2 + 7);
        QCOMPARE(CounterFieldWidth(counter(6, kShow), m, 1), 4 * 6 + 2 + 4);
        // " seconds": 8 characters of 5 with 1 pixel between.
        QCOMPARE(CounterFieldWidth(counter(3, kShow), m, 1), 3 * 7 + 47 - 1);
        // The automatic unit reserves the room of " seconds" whichever unit is showing, so the
        // field keeps its width when the unit changes.
        QCOMPARE(CounterFieldWidth(counter(8, kShow), m, 1), 3 * 7 + 47 - 1);
        QCOMPARE(CounterFieldWidth(counter(0, kShow), m, 1), 3 * 7 + 29 - 1);
        // A custom counter has no unit name, so kShow adds no width.
        QCOMPARE(CounterFieldWidth(counter(7, kShow, 5), m, 1), 5 * 7 - 1);
        QCOMPARE(CounterFieldWidth(counter(9, 0, 2), m, 1), 4 * 6 + 2 + 4 + 2 * 7 - 1);
        // The clock part takes 47, two day digits 14 and " days" 29, which is five characters of 5
        // with four gaps; less 1, that is 89.
        QCOMPARE(CounterFieldWidth(counter(10, kShow, 2), m, 1),
                 6 * 6 + 2 * 2 + 7 + 2 * 7 + 29 - 1);
    }

    void listsMeasureTheirCurrentText()
    {
        const TFixedMeasurer m;
        TSGDecounterList counters;
        counters.CharSpace = 1;
        counters.Add(counter(3, 0));
        counters.Now = secondsFromTarget(-12);
        QCOMPARE(counters.CurrentText(0), QStringLiteral("12"));
        TSGGlyphMetrics metrics;
        // The width belongs to the field and not to the text: "12" has two digits, yet the advance
        // is that of three, 20. A and C take 1 pixel each and B the remaining 18, so the three add
        // up to the advance.
        counters.Measure(mfABC | mfVertical, m, metrics, 0);
        QCOMPARE(metrics.advance, 3 * 7 - 1);
        QCOMPARE(metrics.A, 1);
        QCOMPARE(metrics.C, 1);
        QCOMPARE(metrics.B, 3 * 7 - 3);
        QCOMPARE(metrics.height, 12);
        QCOMPARE(metrics.ascent, 9);
        QCOMPARE(metrics.descent, 3);

        // Without digits only the subtracted pixel of spacing remains, so the advance is -1.
        // Callers have to cope with a negative width.
        counters.Items(0).Width = 0;
        TSGGlyphMetrics empty;
        counters.Measure(mfABC, m, empty, 0);
        QCOMPARE(empty.advance, -1);
        QCOMPARE(empty.A, 0);
        QCOMPARE(empty.B, -1);

        TSGTempFormats sensors;
        sensors.NewItem();
        QCOMPARE(sensors.CurrentText(0), QStringLiteral("???\u00b0C"));
        // One reading serves the whole list; until it is set, the fields show question marks.
        sensors.RealValue = 21.0;
        QCOMPARE(sensors.CurrentText(0), QStringLiteral(" 21\u00b0C"));

        TSGTimeFormats times;
        times.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
        // The slash stands for the locale's date separator, a dot in German.
        times.Add(TSGTimeFormat(1, QStringLiteral("d/m")));
        times.Now = kTarget;
        QCOMPARE(times.CurrentText(0), QStringLiteral("1.1"));
        times.Measure(mfAdvance, m, metrics, 0);
        // Each number gets 12 pixels, the room of two digits, although both show only one here.
        QCOMPARE(metrics.advance, 12 + 5 + 12);
    }

    void drawCentresTheText()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        // Without smoothing, each pixel is either background or exactly the text colour. Blended
        // edge pixels would fail the colour comparison below.
        font.setStyleStrategy(QFont::NoAntialias);
        const TFontMeasurer m(font);
        TSGColor color;
        color.SetKind(1, false, 2);
        TSGDecounterList counters;
        // The list is given only the address, so color must outlive the drawing.
        counters.Color = &color;
        counters.CharSpace = 2;
        counters.Add(counter(3, kZeros, 6));
        counters.Now = secondsFromTarget(-7);
        TSGGlyphMetrics metrics;
        counters.Measure(mfABC | mfVertical, m, metrics, 0);
        QCOMPARE(counters.CurrentText(0), QStringLiteral("000007"));

        QImage canvas(200, 30, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            // The inner block ends the painter before the canvas is read.
            QPainter p(&canvas);
            p.setFont(font);
            counters.Draw(p, m, 10, metrics, 0, 5);
        }
        // If nothing is drawn, left stays at 200 and the last comparison fails.
        int left = canvas.width(), right = -1;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                if (canvas.pixel(x, y) == qRgb(0, 0, 0))
                    continue;
                QCOMPARE(canvas.pixel(x, y), qRgb(0, 255, 0));
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        QVERIFY(left >= 10 && right < 10 + metrics.advance);
        // Six digits have five gaps of CharSpace 2 between them.
        const int textWidth = m.TextWidth(QStringLiteral("000007")) + 5 * 2;
        const int x0 = 10 + (metrics.advance - textWidth) / 2;
        // The first lit column lies to the right of the text's start by the side bearing A of the
        // digit.
        QCOMPARE(left, x0 + m.CharMetrics(u'0').A);
    }
};

QTEST_MAIN(TestLiveFields)
#include "tst_livefields.moc"
