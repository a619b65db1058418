/*
 * Turns a time format into the text for one instant and into the width its field takes. TimeText
 * picks the locale and tokenises the format; TimeTextOf then converts the instant to a wall clock
 * once and appends the text of each token in order. TimeFieldWidth walks the same tokens without
 * an instant and adds up the room they need. The two walks mirror each other, so a change to what
 * a token prints needs the same change in its width.
 */
#include "text/timetext.h"

#include "text/oledate.h"
#include "text/sgtimeformat.h"
#include "text/timelocale.h"

#include <algorithm>

namespace sg {
namespace {

// Pads with zeros on the left and does not cut longer values: 7 in two digits is "07", 12 in one
// digit is "12".
QString number(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
}

bool hasAmPm(const QList<TTimeToken> &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const TTimeToken &t) {
        return t.kind == TTimeToken::AmPm || t.kind == TTimeToken::LocaleAmPm;
    });
}

// "am/pm" -> "am", "pm"; "a/p" -> "a", "p", in the case written.
QString amPmHalf(const QString &token, bool pm)
{
    const qsizetype slash = token.indexOf(u'/');
    return pm ? token.mid(slash + 1) : token.left(slash);
}

QString fieldText(const TTimeToken &t, const TWallClock &clock, const QLocale &locale,
                  bool twelveHour)
{
    // Numbers stop at two digits, so "hhh" prints like "hh".
    const int digits = t.count >= 2 ? 2 : 1;
    switch (t.letter) {
    case u'y':
        // 2005 prints "05" for "y" and "yy", and "2005" for three letters or more.
        return t.count <= 2 ? number(clock.date.year() % 100, 2) : number(clock.date.year(), 4);
    case u'm':
        // Tested before the month, since the same letter stands for both and the tokeniser has
        // decided which by what came before.
        if (t.showsMinute)
            return number(clock.time.minute(), digits);
        if (t.count <= 2)
            return number(clock.date.month(), digits);
        return locale.monthName(clock.date.month(),
                                t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    case u'd':
        if (t.count <= 2)
            return number(clock.date.day(), digits);
        return locale.dayName(clock.date.dayOfWeek(),
                              t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    case u'h': {
        int hour = clock.time.hour();
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (twelveHour)
            hour = hour % 12 == 0 ? 12 : hour % 12;
        return number(hour, digits);
    }
    case u'n':
        return number(clock.time.minute(), digits);
    case u's':
        return number(clock.time.second(), digits);
    // Letters that render as themselves reach this: the tokeniser leaves a lone "t" or "g" as a
    // field.
    default:
        return t.text;
    }
}

int widestName(const TGlyphMeasurer &m, int charSpace, int count, bool days, bool shortForm,
               const QLocale &locale)
{
    int widest = 0;
    qsizetype longest = 0;
    const auto format = shortForm ? QLocale::ShortFormat : QLocale::LongFormat;
    for (int i = 1; i <= count; ++i) {
        const QString name = days ? locale.dayName(i, format) : locale.monthName(i, format);
        widest = std::max(widest, m.TextWidth(name));
        longest = std::max(longest, name.size());
    }
    // The widest and the longest name may differ, so the two maxima are taken apart: widths 40 and
    // 38 with 6 and 7 characters and a charSpace of 1 give 40 + 7 = 47.
    return widest + charSpace * int(longest);
}

int literalWidth(const TGlyphMeasurer &m, int charSpace, const QString &text)
{
    return m.TextWidth(text) + charSpace * int(text.size());
}

int alternativesWidth(const TGlyphMeasurer &m, int charSpace, const QString &first,
                      const QString &second)
{
    return std::max(m.TextWidth(first), m.TextWidth(second)) +
           charSpace * int(std::max(first.size(), second.size()));
}

} // namespace

QString TimeTextOf(const QList<TTimeToken> &tokens, double instant, const QLocale &locale)
{
    const TWallClock clock = OleDateToWallClock(instant);
    // Looked up over the whole list first, because the marker can follow the hour it changes.
    const bool twelveHour = hasAmPm(tokens);
    const bool pm = clock.time.hour() >= 12;
    QString out;
    for (const TTimeToken &t : tokens) {
        switch (t.kind) {
        case TTimeToken::Literal:
            out += t.text;
            break;
        case TTimeToken::Field:
            out += fieldText(t, clock, locale, twelveHour);
            break;
        case TTimeToken::AmPm:
            out += amPmHalf(t.text, pm);
            break;
        case TTimeToken::LocaleAmPm:
            out += pm ? locale.pmText() : locale.amText();
            break;
        case TTimeToken::DateSeparator:
            out += DateSeparatorOf(locale);
            break;
        case TTimeToken::TimeSeparator:
            out += TimeSeparatorOf(locale);
            break;
        }
    }
    return out;
}

QString TimeText(const TSGTimeFormat &format, double instant, const QLocale &systemLocale)
{
    return TimeTextOf(TokeniseTimeFormat(format.Format()), instant,
                      TimeFieldLocale(format.Flags, systemLocale));
}

int TimeFieldWidth(const TSGTimeFormat &format, const TGlyphMeasurer &measurer, int charSpace,
                   const QLocale &systemLocale)
{
    const QLocale locale = TimeFieldLocale(format.Flags, systemLocale);
    const int place = measurer.DigitPlaceWidth() + charSpace;
    int width = 0;
    for (const TTimeToken &t : TokeniseTimeFormat(format.Format())) {
        switch (t.kind) {
        case TTimeToken::Literal:
            width += literalWidth(measurer, charSpace, t.text);
            break;
        case TTimeToken::AmPm:
            width += alternativesWidth(measurer, charSpace, amPmHalf(t.text, false),
                                       amPmHalf(t.text, true));
            break;
        case TTimeToken::LocaleAmPm:
            width += alternativesWidth(measurer, charSpace, locale.amText(), locale.pmText());
            break;
        case TTimeToken::DateSeparator:
            width += measurer.TextWidth(DateSeparatorOf(locale)) + charSpace;
            break;
        case TTimeToken::TimeSeparator:
            width += measurer.TextWidth(TimeSeparatorOf(locale)) + charSpace;
            break;
        case TTimeToken::Field:
            // The cases follow fieldText. One-letter numbers get two places as well, since "h" may
            // have to show 10. With a place of 7, a colon of width 2 and a charSpace of 1, "hh:nn"
            // adds 14 + 3 + 14 = 31.
            if (IsLiteralFormatLetter(t.letter))
                width += literalWidth(measurer, charSpace, t.text);
            else if (t.letter == u'y' && t.count >= 3)
                width += 4 * place;
            else if (t.letter == u'm' && !t.showsMinute && t.count >= 3)
                width += widestName(measurer, charSpace, 12, false, t.count == 3, locale);
            else if (t.letter == u'd' && t.count >= 3)
                width += widestName(measurer, charSpace, 7, true, t.count == 3, locale);
            else
                width += 2 * place;
            break;
        }
    }
    // The spacing counted after the last character is taken off, so the 31 above becomes 30.
    return width - charSpace;
}

} // namespace sg
