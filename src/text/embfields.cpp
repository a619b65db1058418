/*
 * Translates time, sensor and counter fields into a compact code string plus a table of glyphs,
 * where each glyph pairs a one-byte code with the text it shows. The code string says what the
 * field displays and how; the table supplies digits, separators, units and names. Each of the
 * three public functions builds its result from scratch out of the format or counter it is given.
 * Time fields also depend on a locale, and their table holds day or month names just when the code
 * string calls for them.
 */
#include "text/embfields.h"

#include "text/countertext.h"
#include "text/oledate.h"
#include "text/sgdecounter.h"
#include "text/sgtempformat.h"
#include "text/sgtimeformat.h"
#include "text/timelocale.h"
#include "text/timetokens.h"

#include <algorithm>
#include <array>

namespace sg {
namespace {

// Start codes of the time field's texts. Literals have to end below 208, which leaves room for 80.
// The name blocks hold 7 days or 12 months each and do not overlap: the long month names end at
// 251.
constexpr uint8_t kFirstLiteralCode = 128;
constexpr uint8_t kShortDayCodes = 208;
constexpr uint8_t kLongDayCodes = 216;
constexpr uint8_t kShortMonthCodes = 224;
constexpr uint8_t kLongMonthCodes = 240;

void addCharacterGlyphs(TEmbFieldCode &field, const char *characters)
{
    for (const char *c = characters; *c; ++c)
        field.Glyphs.push_back({uint8_t(*c), QString(QChar(char16_t(*c)))});
}

// The repeat count picks the form: d, dd, ddd and dddd give d, D, w and W. An m that stands for
// minutes gives n, and hours become o or O on a twelve-hour clock.
char timeFieldLetter(const TTimeToken &token, bool twelveHour)
{
    const int n = token.count;
    switch (token.letter) {
    case u'd':
        return n == 1 ? 'd' : n == 2 ? 'D' : n == 3 ? 'w' : 'W';
    case u'm':
        if (token.showsMinute)
            return 'n';
        return n == 1 ? 'm' : n == 2 ? 'M' : n == 3 ? 'e' : 'E';
    case u'y':
        return n <= 2 ? 'y' : 'Y';
    case u'h':
        if (twelveHour)
            return n == 1 ? 'o' : 'O';
        return n == 1 ? 'h' : 'H';
    case u'n':
        return 'n';
    case u's':
        return 's';
    default:
        return 0; // a letter that shows as text
    }
}

// 0 Sunday ... 6 Saturday.
QString dayName(const QLocale &locale, int day, QLocale::FormatType form)
{
    // QLocale numbers the days from Monday 1 to Sunday 7.
    return locale.dayName(day == 0 ? 7 : day, form);
}

// "am/pm" -> "am", "pm"; "a/p" -> "a", "p", in the case written.
QString amPmHalf(const QString &token, bool pm)
{
    const qsizetype slash = token.indexOf(u'/');
    return pm ? token.mid(slash + 1) : token.left(slash);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

} // namespace

TEmbFieldCode TimeFieldCode(const TSGTimeFormat &format, const QLocale &systemLocale)
{
    const QLocale locale = TimeFieldLocale(format.Flags, systemLocale);
    const QList<TTimeToken> tokens = TokeniseTimeFormat(format.Format());
    // Searched before any token is translated, because an am/pm mark usually follows the hours it
    // affects. The first mark found also supplies the texts for any later one.
    const auto amPm = std::find_if(tokens.begin(), tokens.end(), [](const TTimeToken &t) {
        return t.kind == TTimeToken::AmPm || t.kind == TTimeToken::LocaleAmPm;
    });
    const bool twelveHour = amPm != tokens.end();
    QString amText;
    QString pmText;
    if (twelveHour && amPm->kind == TTimeToken::AmPm) {
        amText = amPmHalf(amPm->text, false);
        pmText = amPmHalf(amPm->text, true);
    } else if (twelveHour) {
        amText = locale.amText();
        pmText = locale.pmText();
    }

    TEmbFieldCode field;
    QStringList literals;
    // Each literal takes the next free code, even when its text repeats an earlier one. Beyond the
    // limit a literal is left out of both the code string and the table, so the two stay in step.
    const auto addLiteral = [&](const QString &text) {
        if (literals.size() >= kMaxTimeLiterals)
            return;
        field.CodeString.append(char(kFirstLiteralCode + literals.size()));
        literals.append(text);
    };
    for (const TTimeToken &token : tokens) {
        switch (token.kind) {
        case TTimeToken::Literal:
            addLiteral(token.text);
            break;
        case TTimeToken::Field:
            // A zero letter means the token is no known field, so it is shown as written.
            if (const char letter = timeFieldLetter(token, twelveHour))
                field.CodeString.append(letter);
            else
                addLiteral(token.text);
            break;
        case TTimeToken::AmPm:
        case TTimeToken::LocaleAmPm:
            // The code string holds just p, while the table below offers both the a and the p
            // text.
            field.CodeString.append('p');
            break;
        case TTimeToken::DateSeparator:
            field.CodeString.append('/');
            break;
        case TTimeToken::TimeSeparator:
            field.CodeString.append(':');
            break;
        }
    }

    addCharacterGlyphs(field, "0123456789");
    field.Glyphs.push_back({uint8_t('/'), DateSeparatorOf(locale)});
    field.Glyphs.push_back({uint8_t(':'), TimeSeparatorOf(locale)});
    if (!pmText.isEmpty()) {
        field.Glyphs.push_back({uint8_t('a'), amText});
        field.Glyphs.push_back({uint8_t('p'), pmText});
    }
    // Must number the literals exactly as addLiteral did: the first is 128, the second 129.
    for (qsizetype k = 0; k < literals.size(); ++k)
        field.Glyphs.push_back({uint8_t(kFirstLiteralCode + k), literals[k]});
    // Runs after the code string is complete, since it looks there for the field's letter.
    // Literals cannot be mistaken for one, as their codes start at 128. December in the long form
    // gets code 240 + 11 = 251.
    const auto names = [&](char code, uint8_t first, int count, bool days,
                           QLocale::FormatType form) {
        if (!field.CodeString.contains(code))
            return;
        for (int i = 0; i < count; ++i)
            field.Glyphs.push_back({uint8_t(first + i), days ? dayName(locale, i, form)
                                                             : locale.monthName(i + 1, form)});
    };
    names('w', kShortDayCodes, 7, true, QLocale::ShortFormat);
    names('W', kLongDayCodes, 7, true, QLocale::LongFormat);
    names('e', kShortMonthCodes, 12, false, QLocale::ShortFormat);
    names('E', kLongMonthCodes, 12, false, QLocale::LongFormat);
    return field;
}

// The code string has four characters: whole digits, decimals, unit and sensor. Two digits, one
// decimal and a visible Celsius unit from a sensor without a case of its own give "21CT".
TEmbFieldCode SensorFieldCode(const TSGTempFormat &format)
{
    const bool showUnit = (format.Flags & TSGTempFormat::kShowUnit) != 0;
    char unit = 'c';
    // Humidity is tested first because it is a percentage whatever the temperature unit says.
    if (format.SensorType == TSGTempFormat::stHumidity)
        unit = 'p';
    else if (format.Unit == TSGTempFormat::tuFahrenheit)
        unit = 'f';
    else if (format.Unit == TSGTempFormat::tuKelvin)
        unit = 'k';
    // Upper case means the unit is shown. The table has glyphs for the upper-case letters and none
    // for the lower-case ones.
    if (showUnit)
        unit = char(unit - 'a' + 'A');
    char sensor = 'T';
    switch (format.SensorType) {
    case TSGTempFormat::stHumidity:
        sensor = 'H';
        break;
    case TSGTempFormat::stDewPoint:
        sensor = 'D';
        break;
    case TSGTempFormat::stTemperatureA:
        sensor = 'W';
        break;
    case TSGTempFormat::stTemperatureB:
        sensor = 'S';
        break;
    default:
        break;
    }
    // Each count has one digit in the code string.
    TEmbFieldCode field;
    field.CodeString.append(char('0' + std::clamp(format.IntDigits, 0, 9)));
    field.CodeString.append(char('0' + std::clamp(format.Decimals, 0, 9)));
    field.CodeString.append(unit);
    field.CodeString.append(sensor);

    addCharacterGlyphs(field, "0123456789?-.");
    const QString degree(QChar(u'\u00B0'));
    field.Glyphs.push_back({uint8_t('C'), degree + u'C'});
    field.Glyphs.push_back({uint8_t('F'), degree + u'F'});
    field.Glyphs.push_back({uint8_t('K'), QStringLiteral("K")});
    field.Glyphs.push_back({uint8_t('P'), QStringLiteral("%")});
    return field;
}

// The code string holds Time as day/month/year and clock, then the width in hexadecimal, the unit
// letter and three flag letters. For width 12, visible hours, whole units, no leading zeros and
// counting up, the part after the clock is " CHFzU".
TEmbFieldCode CounterFieldCode(const TSGDecounter &counter)
{
    // Indexed by the counter's unit number, so the order has to follow the unit constants.
    static constexpr std::array<char, 11> unitLetters = {'d', 'h', 'm', 's', 'u', 'v',
                                                         'w', 'x', 'a', 'y', 'z'};
    const TWallClock clock = OleDateToWallClock(counter.Time);
    QString text = twoDigits(clock.date.day()) + u'/' + twoDigits(clock.date.month()) + u'/' +
                   QStringLiteral("%1").arg(clock.date.year(), 4, 10, QChar(u'0')) + u' ' +
                   twoDigits(clock.time.hour()) + u':' + twoDigits(clock.time.minute()) + u':' +
                   twoDigits(clock.time.second());
    text += u' ' + QString::number(uint32_t(counter.Width), 16).toUpper();
    // A unit this program does not know counts as the automatic one, as it does on screen.
    char unit = counter.Unit < unitLetters.size() ? unitLetters[counter.Unit]
                                                  : unitLetters[TSGDecounter::cuAutomatic];
    // Upper case marks a unit whose name is shown, as in the sensor code.
    if (counter.Flags & TSGDecounter::cfShowUnit)
        unit = char(unit - 'a' + 'A');
    text += QChar(char16_t(unit));
    text += (counter.Flags & TSGDecounter::cfWholeUnits) ? u'F' : u'f';
    text += (counter.Flags & TSGDecounter::cfLeadingZeros) ? u'Z' : u'z';
    text += (counter.Flags & TSGDecounter::cfCountUp) ? u'U' : u'D';
    // The custom count alone needs more data: origin, step and interval follow in decimal.
    if (counter.Unit == TSGDecounter::cuCustom)
        text += QStringLiteral(" %1 %2 %3")
                    .arg(counter.CountOrigin)
                    .arg(counter.CountStep)
                    .arg(counter.CountInterval);

    TEmbFieldCode field;
    field.CodeString = text.toLatin1();
    addCharacterGlyphs(field, "0123456789-");
    static constexpr std::array<char, 4> names = {'D', 'H', 'M', 'S'};
    // Upper-case codes carry the singular names and lower-case ones the plural: with the built-in
    // names, D is " day" and d is " days". The numbers 1 and 2 serve just to pick the form.
    for (int i = 0; i < 4; ++i)
        field.Glyphs.push_back({uint8_t(names[size_t(i)]), UnitName(counter, i, 1)});
    for (int i = 0; i < 4; ++i)
        field.Glyphs.push_back({uint8_t(names[size_t(i)] - 'A' + 'a'), UnitName(counter, i, 2)});
    addCharacterGlyphs(field, ": ");
    return field;
}

} // namespace sg
