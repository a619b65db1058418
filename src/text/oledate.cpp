/*
 * Converts between day-fraction dates and wall-clock time by way of a linear count of
 * milliseconds. The detour is needed because, before the epoch, whole days count backward while
 * the fraction still counts forward, so the doubles themselves are not a linear scale.
 */
#include "text/oledate.h"

#include <algorithm>
#include <cmath>

namespace sg {
namespace {

constexpr int64_t kMsecsPerDay = 86400000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// Whole days counted down to the midnight before, and the milliseconds since that midnight.
struct TDaySplit {
    int64_t days;
    int64_t msecsOfDay;
};

TDaySplit splitDays(int64_t msecs)
{
    int64_t days = msecs / kMsecsPerDay;
    int64_t rest = msecs % kMsecsPerDay;
    // Integer division rounds toward zero: -1 ms gives day 0 and rest -1, corrected here to day -1
    // and rest 86399999.
    if (rest < 0) {
        --days;
        rest += kMsecsPerDay;
    }
    return {days, rest};
}

} // namespace

bool IsValidOleDate(double value)
{
    return std::isfinite(value) && value >= kMinOleDate && value <= kMaxOleDate;
}

int64_t OleDateToMsecs(double value)
{
    // Clamping would let NaN through, and converting it to an integer is undefined.
    if (std::isnan(value))
        value = 0;
    value = std::clamp(value, kMinOleDate, kMaxOleDate);
    const double days = std::trunc(value);
    // -1.25 means day -1 plus a quarter day, or -64800000 ms; MsecsToOleDate turns that back into
    // -1.25.
    const double fraction = std::fabs(value - days);
    return int64_t(days) * kMsecsPerDay + int64_t(std::llround(fraction * double(kMsecsPerDay)));
}

double MsecsToOleDate(int64_t msecs)
{
    const TDaySplit split = splitDays(msecs);
    const double fraction = double(split.msecsOfDay) / double(kMsecsPerDay);
    return split.days >= 0 ? double(split.days) + fraction : double(split.days) - fraction;
}

TWallClock OleDateToWallClock(double value)
{
    const TDaySplit split = splitDays(OleDateToMsecs(value));
    return {epoch().addDays(split.days), QTime::fromMSecsSinceStartOfDay(int(split.msecsOfDay))};
}

double WallClockToOleDate(const QDate &date, const QTime &time)
{
    const int64_t days = epoch().daysTo(date);
    // An invalid time counts as midnight.
    return MsecsToOleDate(days * kMsecsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0));
}

double OleNow()
{
    // A single reading supplies date and time, so the two cannot fall on either side of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return WallClockToOleDate(now.date(), now.time());
}

} // namespace sg
