/*
 * Keeps a settable clock as a millisecond offset from the host's wall time and parses the two
 * forms in which a new time arrives. Both parsers end in validTime, and their result can go
 * straight to set().
 */
#include "signclock.h"

namespace sg::sim {
namespace {

// Relabels the reading without converting it: 09:30 in any zone becomes 09:30 UTC.
QDateTime wallTime(const QDateTime &local)
{
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// A date and time whose weekday (0 = Sunday) agrees with the date.
std::optional<QDateTime> validTime(int year, int month, int day, int hour, int minute, int second,
                                   int weekday)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 0. Validity is
    // tested first because an invalid date has day 0 and would pass for a Sunday.
    if (!date.isValid() || !time.isValid() || date.dayOfWeek() % 7 != weekday)
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

TSignClock::TSignClock(THostClock host) : m_host(std::move(host)) {}

QDateTime TSignClock::hostNow() const
{
    return wallTime(m_host ? m_host() : QDateTime::currentDateTime());
}

QDateTime TSignClock::now() const
{
    return hostNow().addMSecs(m_offsetMs);
}

void TSignClock::set(const QDateTime &time)
{
    // Set to 10:00 while the host reads 09:30, the offset is 1800000 ms, and at 09:45 now() gives
    // 10:15.
    m_offsetMs = hostNow().msecsTo(wallTime(time));
}

std::optional<QDateTime> TSignClock::parseSetTime(QByteArrayView digits)
{
    constexpr qsizetype kDigits = 15;
    if (digits.size() != kDigits)
        return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const auto field = [digits](qsizetype at, qsizetype size) {
        int value = 0;
        for (char c : digits.sliced(at, size))
            value = value * 10 + (c - '0');
        return value;
    };
    // "202403151430005" is Friday 2024-03-15 14:30:00.
    return validTime(field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2),
                     field(14, 1));
}

std::optional<QDateTime> TSignClock::parseClockBytes(QByteArrayView bytes)
{
    if (bytes.size() != 8 || bytes[7] != 0)
        return std::nullopt;
    // Bytes are plain binary, taken unsigned so that values from 128 up do not turn negative.
    const auto at = [bytes](qsizetype i) { return int(uint8_t(bytes[i])); };
    return validTime(2000 + at(6), at(5), at(4), at(2), at(1), at(0), at(3));
}

} // namespace sg::sim
