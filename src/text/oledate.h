#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

namespace sg {

// Instants as the text objects store them: local wall-clock time as days since
// 30 December 1899 00:00, the time of day as the fraction (for days before that date the
// fraction still counts forward from midnight).
inline constexpr double kMinOleDate = -657434.0;        // 1 January 100
inline constexpr double kMaxOleDate = 2958465.99999999; // 31 December 9999, 23:59:59.999

bool IsValidOleDate(double value);

// Milliseconds on a linear scale from 30 December 1899 00:00 (rounded to the millisecond;
// values outside the valid range are clamped to it, NaN reads as 0).
int64_t OleDateToMsecs(double value);
double MsecsToOleDate(int64_t msecs);

struct TWallClock {
    QDate date;
    QTime time;
};
TWallClock OleDateToWallClock(double value);
double WallClockToOleDate(const QDate &date, const QTime &time);

// The current local time.
double OleNow();

} // namespace sg
