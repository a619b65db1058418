/*
 * Turns a counter and an instant into the text of a counter field, and works out how much room
 * that text needs. CounterText picks the form by the counter's unit: a clock, a count of one unit,
 * both together, or the custom count. Clock parts come from runningSeconds, unit counts from
 * CounterValue, and the custom count from origin, step and interval. CounterFieldWidth switches
 * over the same units, so a change of form has to be made in both functions. No state is kept
 * between calls.
 */
#include "text/countertext.h"

#include "text/oledate.h"
#include "text/sgdecounter.h"

#include <algorithm>
#include <array>
#include <limits>

namespace sg {
namespace {

// __int128 is a compiler extension; __extension__ keeps pedantic builds from warning about it.
__extension__ using int128 = __int128;

// Indexed by unit 0..3, so the order has to stay days, hours, minutes, seconds.
constexpr std::array<int64_t, 4> kUnitSeconds = {86400, 3600, 60, 1};

bool countsUp(const TSGDecounter &c)
{
    return c.Flags & TSGDecounter::cfCountUp;
}

// Whole seconds from the counter's Time to instant (negative before it), toward zero.
int64_t secondsSinceTime(const TSGDecounter &c, double instant)
{
    return (OleDateToMsecs(instant) - OleDateToMsecs(c.Time)) / 1000;
}

// Whole seconds left (counting down) or passed (counting up); 0 once the count is over.
int64_t runningSeconds(const TSGDecounter &c, double instant)
{
    const int64_t since = secondsSinceTime(c, instant);
    return std::max<int64_t>(countsUp(c) ? since : -since, 0);
}

// Compares milliseconds, not whole seconds. Counting up, it holds until Time is passed, since
// nothing has been counted before that.
bool isOver(const TSGDecounter &c, double instant)
{
    const int64_t now = OleDateToMsecs(instant);
    const int64_t time = OleDateToMsecs(c.Time);
    return countsUp(c) ? now <= time : now >= time;
}

// With Width 3 and leading zeros, 7 becomes "007". 1000 does not fit and becomes "---" rather than
// a cut-off number. A Width of 0 or less gives an empty text.
QString padded(const TSGDecounter &c, int64_t value)
{
    QString text = QString::number(value);
    if (c.Flags & TSGDecounter::cfLeadingZeros)
        text = text.rightJustified(std::max(c.Width, 0), u'0');
    if (text.size() > c.Width)
        text = QString(std::max(c.Width, 0), u'-');
    return text;
}

QString twoDigits(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// Whole days are dropped, and without the hours part whole hours are too: 90061 seconds give
// "01:01:01", or "01:01" as minutes and seconds.
QString clockText(const TSGDecounter &c, double instant, bool hours, bool seconds)
{
    const int64_t total = runningSeconds(c, instant);
    QStringList parts;
    if (hours)
        parts << twoDigits(total / 3600 % 24);
    parts << twoDigits(total / 60 % 60);
    if (seconds)
        parts << twoDigits(total % 60);
    return parts.join(u':');
}

QString unitCountText(const TSGDecounter &c, int unit, double instant)
{
    const int64_t value = CounterValue(c, unit, instant);
    QString text = padded(c, value);
    if (c.Flags & TSGDecounter::cfShowUnit)
        text += UnitName(c, unit, value);
    return text;
}

int64_t clampToInt64(int128 value)
{
    constexpr int128 lo = std::numeric_limits<int64_t>::min();
    constexpr int128 hi = std::numeric_limits<int64_t>::max();
    return int64_t(std::clamp(value, lo, hi));
}

// Width of a name drawn with charSpace between its characters.
int nameWidth(const TGlyphMeasurer &m, const QString &name, int charSpace)
{
    return name.isEmpty() ? 0 : m.TextWidth(name) + charSpace * int(name.size() - 1);
}

int numberWidth(const TSGDecounter &c, const TGlyphMeasurer &m, int charSpace, int unit)
{
    // padded may write dashes in place of digits, so a place has to fit the wider of the two.
    const int place = std::max(m.DigitPlaceWidth(), m.CharWidth(u'-')) + charSpace;
    int width = place * std::max(c.Width, 0);
    if (c.Flags & TSGDecounter::cfShowUnit) {
        int widest = 0;
        for (int u = 0; u < 4; ++u) {
            // The automatic unit changes as time passes, so the widest of the four names counts.
            if (unit == TSGDecounter::cuAutomatic || unit == u)
                widest = std::max(widest, nameWidth(m, UnitName(c, u, 2), charSpace));
        }
        width += widest;
    }
    // The loop-free product above gives every place a gap; a bare number of 3 places has just 2.
    return width - charSpace;
}

} // namespace

int ResolvedCounterUnit(const TSGDecounter &counter, double instant)
{
    if (counter.Unit <= TSGDecounter::cuSeconds)
        return counter.Unit;
    // The sign is dropped so that both directions share the same limits: 59 seconds stay seconds,
    // 60 become minutes, 3600 hours and 86400 days.
    const int64_t s = std::abs(secondsSinceTime(counter, instant));
    if (s < 60)
        return TSGDecounter::cuSeconds;
    if (s / 60 < 60)
        return TSGDecounter::cuMinutes;
    if (s / 3600 < 24)
        return TSGDecounter::cuHours;
    return TSGDecounter::cuDays;
}

int64_t CounterValue(const TSGDecounter &counter, int unit, double instant)
{
    if (isOver(counter, instant))
        return 0;
    const int64_t seconds = std::abs(secondsSinceTime(counter, instant));
    const int64_t length = kUnitSeconds[size_t(std::clamp(unit, 0, 3))];
    int64_t value = seconds / length;
    // A started unit counts as a full one here: 3601 seconds are 1 hour, but 2 with cfWholeUnits.
    if ((counter.Flags & TSGDecounter::cfWholeUnits) && seconds % length != 0)
        ++value;
    return value;
}

int64_t CustomCounterValue(const TSGDecounter &counter, double instant)
{
    // An interval of 0 never advances: the counter keeps showing its origin.
    if (counter.CountInterval == 0)
        return std::max<int64_t>(counter.CountOrigin, 0);
    // The product with CountStep can exceed 64 bits, so the sum is done in 128 and clamped at the
    // end.
    int128 elapsed = secondsSinceTime(counter, instant);
    // Makes the division below round away from zero before Time. With interval 10 and step 1, both
    // 1 and 10 seconds before give -1, and 11 seconds give -2.
    if (elapsed < 0)
        elapsed -= int128(counter.CountInterval) - 1;
    // Multiplying first lets the value move within an interval: 25 seconds with step 3 and
    // interval 10 give 7, not 6.
    const int128 steps = elapsed * counter.CountStep / counter.CountInterval;
    const int128 value =
        countsUp(counter) ? counter.CountOrigin + steps : counter.CountOrigin - steps;
    return std::max<int64_t>(clampToInt64(value), 0);
}

QString UnitName(const TSGDecounter &counter, int unit, int64_t number)
{
    unit = std::clamp(unit, 0, 3);
    const bool plural = number >= 2;
    // Custom names share one array, with the plurals kPluralOffset entries after the singulars.
    if (counter.Flags & TSGDecounter::cfCustomNames)
        return counter.CustomUnits[size_t(unit + (plural ? TSGDecounter::kPluralOffset : 0))];
    static constexpr std::array<const char *, 4> singular = {" day", " hour", " minute", " second"};
    static constexpr std::array<const char *, 4> plurals = {" days", " hours", " minutes",
                                                            " seconds"};
    return QString::fromLatin1((plural ? plurals : singular)[size_t(unit)]);
}

QString CounterText(const TSGDecounter &counter, double instant)
{
    switch (counter.Unit) {
    case TSGDecounter::cuHMS:
        return clockText(counter, instant, true, true);
    case TSGDecounter::cuHM:
        return clockText(counter, instant, true, false);
    case TSGDecounter::cuMS:
        return clockText(counter, instant, false, true);
    case TSGDecounter::cuCustom:
        return padded(counter, CustomCounterValue(counter, instant));
    case TSGDecounter::cuDHM:
        return unitCountText(counter, TSGDecounter::cuDays, instant) + u' ' +
               clockText(counter, instant, true, false);
    case TSGDecounter::cuDHMS:
        return unitCountText(counter, TSGDecounter::cuDays, instant) + u' ' +
               clockText(counter, instant, true, true);
    default:
        return unitCountText(counter, ResolvedCounterUnit(counter, instant), instant);
    }
}

int CounterFieldWidth(const TSGDecounter &counter, const TGlyphMeasurer &measurer, int charSpace)
{
    const int digit = measurer.DigitPlaceWidth();
    const int colon = measurer.CharWidth(u':');
    switch (counter.Unit) {
    case TSGDecounter::cuHMS:
        // Eight characters have seven gaps between them; the other clock forms are counted the
        // same way.
        return 6 * digit + 2 * colon + 7 * charSpace;
    case TSGDecounter::cuHM:
    case TSGDecounter::cuMS:
        return 4 * digit + colon + 4 * charSpace;
    case TSGDecounter::cuDHM:
        return 4 * digit + colon + 4 * charSpace +
               numberWidth(counter, measurer, charSpace, TSGDecounter::cuDays);
    case TSGDecounter::cuDHMS:
        return 6 * digit + 2 * colon + 7 * charSpace +
               numberWidth(counter, measurer, charSpace, TSGDecounter::cuDays);
    case TSGDecounter::cuCustom:
        // -1 matches no unit, so no name is measured even with cfShowUnit set; CounterText writes
        // none for this unit either.
        return numberWidth(counter, measurer, charSpace, -1);
    default:
        return numberWidth(counter, measurer, charSpace,
                           counter.Unit <= TSGDecounter::cuSeconds
                               ? int(counter.Unit)
                               : int(TSGDecounter::cuAutomatic));
    }
}

} // namespace sg
