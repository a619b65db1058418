/*
 * Checks the way of a time format from string to drawn width: it is split into tokens, rewritten
 * in a normal form, rendered as text for an instant and measured in pixels. Most tests are tables,
 * where a slot ending in _data fills the rows that the slot named before it fetches. Small helpers
 * build the instants and the expected tokens. The system locale is passed in by each row, so the
 * settings of the machine running the tests do not decide the text. The instants are OLE dates,
 * whose conversion has its own test at the end.
 */
#include "fixedmeasurer.h"
#include "text/oledate.h"
#include "text/sgtimeformat.h"
#include "text/timelocale.h"
#include "text/timetext.h"
#include "text/timetokens.h"

#include <QTest>

using namespace sg;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Day 5 and month 3 differ and have one digit each, so swapped fields and missing padding both
// show in the text. The date is a Tuesday.
double at(int h, int m, int s)
{
    return WallClockToOleDate(QDate(2024, 3, 5), QTime(h, m, s));
}

// Builds the expected token for a run of field letters. The text keeps its case while letter is
// lowered, so "mM" gives letter m and count 2. Pass minute as true where an m has to mean minutes.
TTimeToken field(const char *text, bool minute = false)
{
    TTimeToken t{TTimeToken::Field, QString::fromLatin1(text)};
    t.letter = char16_t(QChar(t.text[0]).toLower().unicode());
    t.count = int(t.text.size());
    t.showsMinute = minute;
    return t;
}

// Leaves letter, count and showsMinute at their initial values, since only field tokens set them
// here.
TTimeToken token(TTimeToken::Kind kind, const char *text)
{
    return TTimeToken{kind, QString::fromUtf8(text)};
}

} // namespace

class TestTimeFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokens()
    {
        using T = TTimeToken;
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("hh:nn am/pm")),
                 QList<T>({field("hh"), token(T::TimeSeparator, ":"), field("nn"),
                           token(T::Literal, " "), token(T::AmPm, "am/pm")}));
        // Case is ignored within a run of m, so mM is one field, but D and d next to each other
        // become two.
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("yyyy/mM/Dd")),
                 QList<T>({field("yyyy"), token(T::DateSeparator, "/"), field("mM"),
                           token(T::DateSeparator, "/"), field("D"), field("d")}));
        // An m whose preceding field is an hour means minutes, even across a literal. The quoted x
        // and the spaces around it merge into one literal.
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("H 'x' m")),
                 QList<T>({field("H"), token(T::Literal, " x "), field("m", true)}));
        // Here d stands between the hour and mm, so mm is the month and showsMinute stays false.
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("h d mm")),
                 QList<T>({field("h"), token(T::Literal, " "), field("d"), token(T::Literal, " "),
                           field("mm")}));
        // The two markers touch without a separator, so AMPM has to be matched as a whole before
        // A/P is read.
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("AMPMA/P")),
                 QList<T>({token(T::LocaleAmPm, "AMPM"), token(T::AmPm, "A/P")}));
        // Since w is no field letter, ww is plain text and joins the quoted word before it.
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("\"Week\" ww")),
                 QList<T>({token(T::Literal, "Week ww")}));
        // Separators after literal text are text, after a field the locale's.
        QCOMPARE(TokeniseTimeFormat(QStringLiteral("Uhr: hh")),
                 QList<T>({token(T::Literal, "Uhr: "), field("hh")}));
    }

    void normalisation_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("normalised");
        // A run of more than four d is cut to four; the last row does the same with six capitals.
        QTest::newRow("long day name") << "ddddd h:nn"
                                       << "dddd h:nn";
        // The colon and space after the word belong to the literal and go inside its quotes, while
        // the colon between hh and nn stays a bare separator.
        QTest::newRow("word before time") << "Time: hh:nn"
                                          << "'Time: 'hh:nn";
        QTest::newRow("word before date") << "Date: yyyy"
                                          << "'Date: 'yyyy";
        QTest::newRow("z token") << "z"
                                 << "'z'";
        QTest::newRow("literal letter among fields") << "yyyymmddThhnn"
                                                     << "yyyymmdd'T'hhnn";
        QTest::newRow("default") << "yyyy/m/d h:nn"
                                 << "yyyy/m/d h:nn";
        QTest::newRow("am/pm") << "hh:nn am/pm"
                               << "hh:nn am/pm";
        QTest::newRow("punctuation stays bare") << "dd.mm.yyyy, hh"
                                                << "dd.mm.yyyy, hh";
        // Three neighbouring pieces, quoted in different ways or not at all, are one literal and
        // get one pair of quotes.
        QTest::newRow("quoted text joined") << "'x'\"y\"c"
                                            << "'xyc'";
        QTest::newRow("empty quotes vanish") << "''hh"
                                             << "hh";
        QTest::newRow("unterminated quote") << "hh'abc"
                                            << "hh'abc'";
        // The text holds a single quote, so double quotes enclose it, together with the space that
        // follows.
        QTest::newRow("single quote in double quotes") << "\"it's\" hh"
                                                       << "\"it's \"hh";
        // The text a"b c'd fits in neither kind of quotes alone. It is split before the single
        // quote: the first part goes in single quotes, the rest in double ones.
        QTest::newRow("both quotes") << "'a\"b' \"c'd\""
                                     << "'a\"b c'\"'d\"";
        QTest::newRow("case kept") << "HH:NN DDDDDD"
                                   << "HH:NN DDDD";
    }
    // Normalising a second time must change nothing, so a format may pass through any number of
    // times. The constructor has to give the same normal form.
    void normalisation()
    {
        QFETCH(QString, format);
        QFETCH(QString, normalised);
        QCOMPARE(NormaliseTimeFormat(format), normalised);
        QCOMPARE(NormaliseTimeFormat(normalised), normalised);
        QCOMPARE(TSGTimeFormat(1, format).Format(), normalised);
    }

    void timeText_data()
    {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("instant");
        QTest::addColumn<QString>("text");
        const double afternoon = at(14, 7, 9);
        const double morning = at(9, 5, 3);
        QTest::newRow("default, English")
            << 0u << kGerman << "yyyy/m/d h:nn" << afternoon << "2024/3/5 14:07";
        // Flag 1 takes the German separators, so each slash of the format comes out as a dot.
        QTest::newRow("default, system")
            << 1u << kGerman << "yyyy/m/d h:nn" << afternoon << "2024.3.5 14:07";
        QTest::newRow("padded") << 0u << kGerman << "yy/mm/dd hh:nn:ss" << morning
                                << "24/03/05 09:05:03";
        QTest::newRow("minute after hour") << 0u << kGerman << "hh:mm" << morning << "09:05";
        QTest::newRow("minute across a literal")
            << 0u << kGerman << "h 'x' m" << morning << "9 x 5";
        // The day between h and m turns m into the month, hence 3 and not the 5 minutes.
        QTest::newRow("month after day") << 0u << kGerman << "h d m" << morning << "9 5 3";
        QTest::newRow("names, English")
            << 0u << kGerman << "ddd dddd mmm mmmm" << morning << "Tue Tuesday Mar March";
        QTest::newRow("names, system")
            << 1u << kGerman << "dddd d mmmm" << morning << "Dienstag 5 März";
        // The half is copied in the case the format gives it: AM before noon, pm after. The marker
        // also switches the hour to twelve-hour counting, so 14 becomes 2.
        QTest::newRow("am/pm as written")
            << 0u << kGerman << "h:nn AM/pm" << afternoon << "2:07 pm";
        QTest::newRow("morning half") << 0u << kGerman << "h:nn AM/pm" << morning << "9:05 AM";
        QTest::newRow("a/p") << 0u << kGerman << "hh a/P" << afternoon << "02 P";
        // Hour 0 is written as 12 in twelve-hour counting.
        QTest::newRow("midnight in 12 hours")
            << 0u << kGerman << "h:nn am/pm" << at(0, 30, 0) << "12:30 am";
        QTest::newRow("locale's PM, US")
            << 0u << kGerman << "hh:nn ampm" << afternoon << "02:07 PM";
        // With a US system, flag 0 falls back to UK English, which writes the marker in lower
        // case.
        QTest::newRow("alternate of US is UK")
            << 0u << kUs << "hh:nn ampm" << afternoon << "02:07 pm";
        QTest::newRow("UK date separator") << 0u << kUs << "d/m" << afternoon << "5/3";
        QTest::newRow("quoted literal with quote")
            << 0u << kGerman << "\"it's\" hh" << afternoon << "it's 14";
        QTest::newRow("literal letters")
            << 0u << kGerman << "Time: hhTz" << afternoon << "Time: 14Tz";
    }
    void timeText()
    {
        QFETCH(uint, flags);
        QFETCH(QLocale, system);
        QFETCH(QString, format);
        QFETCH(double, instant);
        QFETCH(QString, text);
        QCOMPARE(TimeText(TSGTimeFormat(flags, format), instant, system), text);
    }

    // Flag 0 means US English unless the system itself is US, in which case it means UK English.
    // Finnish shows that the time separator comes from the locale and is not a fixed colon.
    void locales()
    {
        QCOMPARE(TimeFieldLocale(1, kGerman), kGerman);
        QCOMPARE(TimeFieldLocale(0, kGerman), kUs);
        QCOMPARE(TimeFieldLocale(0, kUs), QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(DateSeparatorOf(kGerman), QStringLiteral("."));
        QCOMPARE(DateSeparatorOf(kUs), QStringLiteral("/"));
        QCOMPARE(TimeSeparatorOf(QLocale(QLocale::Finnish, QLocale::Finland)), QStringLiteral("."));
    }

    void fieldWidths_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("width");
        // Digit places are 6 wide, every character is followed by 1 pixel.
        QTest::newRow("four-digit year") << "yyyy" << 4 * 7 - 1;
        // Two digits take 2 * 7 = 14 and the colon 2 + 1. The final 1 is taken off because no gap
        // follows the last character, which leaves 30.
        QTest::newRow("two-digit fields") << "hh:nn" << 14 + (2 + 1) + 14 - 1;
        // A single letter still reserves two digits, so the width does not change when 9:59 turns
        // into 10:00.
        QTest::newRow("minute token") << "h:m" << 14 + 3 + 14 - 1;
        // Nine letters of 5 pixels with their gaps, 53 in all, is the room September needs.
        QTest::newRow("long month names") << "mmmm" << 9 * 5 + 9 - 1;
        QTest::newRow("short day names") << "ddd" << 3 * 5 + 3 - 1;
        QTest::newRow("am/pm") << "am/pm" << 10 + 2 - 1;
        QTest::newRow("a/p") << "a/p" << 5 + 1 - 1;
        QTest::newRow("locale am/pm") << "ampm" << 10 + 2 - 1;
        QTest::newRow("literal") << "'ab'yy" << 10 + 2 + 14 - 1;
        QTest::newRow("date separator") << "d/m" << 14 + 6 + 14 - 1;
    }
    void fieldWidths()
    {
        QFETCH(QString, format);
        QFETCH(int, width);
        QCOMPARE(TimeFieldWidth(TSGTimeFormat(0, format), TFixedMeasurer(), 1, kGerman), width);
    }

    void oleDates()
    {
        QCOMPARE(WallClockToOleDate(QDate(1899, 12, 30), QTime(0, 0)), 0.0);
        QCOMPARE(WallClockToOleDate(QDate(1900, 1, 1), QTime(18, 0)), 2.75);
        // Before day zero the fraction still counts forward from midnight: 6:00 on the 29th is day
        // -1 with fraction .25, written -1.25 and not -0.75.
        QCOMPARE(WallClockToOleDate(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
        const TWallClock before = OleDateToWallClock(-1.25);
        QCOMPARE(before.date, QDate(1899, 12, 29));
        QCOMPARE(before.time, QTime(6, 0));
        // The smaller number is the later instant here, by six hours.
        QCOMPARE(OleDateToMsecs(-1.25) - OleDateToMsecs(-1.0), 6 * 3600 * 1000);
        // The last millisecond of a day must survive the round trip. Cutting the fraction could
        // lose a millisecond, and coarse rounding would move it to the next day.
        const double instant = WallClockToOleDate(QDate(2024, 3, 5), QTime(23, 59, 59, 999));
        QCOMPARE(OleDateToWallClock(instant).time, QTime(23, 59, 59, 999));
        QVERIFY(!IsValidOleDate(std::numeric_limits<double>::infinity()));
        // Finite but too large: 31 December 9999 is day 2958465.
        QVERIFY(!IsValidOleDate(3e6));
        QCOMPARE(OleDateToMsecs(std::numeric_limits<double>::quiet_NaN()), 0);
    }
};

// Runs without a GUI application, so widths have to come from TFixedMeasurer and not from real
// fonts.
QTEST_GUILESS_MAIN(TestTimeFormat)
#include "tst_timeformat.moc"
