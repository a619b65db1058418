/*
 * Packs a calendar date and time into five bytes, unpacks it again and formats it for display.
 * Getters and setters both work on a 64-bit integer assembled from the bytes by shifts, so the
 * layout does not depend on the computer's byte order. For example, 2008.3.5 14:07:09 is stored as
 * C9 E1 CA 60 1F.
 */
#include "signops/signfiletime.h"

namespace sg {
namespace {

QString TwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

uint64_t TSGFileTime::Bits() const
{
    uint64_t bits = 0;
    for (int i = 0; i < kBytes; ++i)
        bits |= uint64_t(m_bytes[size_t(i)]) << (8 * i);
    return bits;
}

int TSGFileTime::Field(int offset, int width) const
{
    return int((Bits() >> offset) & ((uint64_t(1) << width) - 1));
}

void TSGFileTime::SetField(int offset, int width, int value)
{
    const uint64_t mask = ((uint64_t(1) << width) - 1) << offset;
    // The field is cleared first, then the shifted value is masked so that it cannot spill into
    // its neighbours: minute 7 becomes 7 << 6 = 448, while minute 64 is stored as 0.
    const uint64_t bits = (Bits() & ~mask) | ((uint64_t(uint32_t(value)) << offset) & mask);
    for (int i = 0; i < kBytes; ++i)
        m_bytes[size_t(i)] = uint8_t(bits >> (8 * i));
}

void TSGFileTime::SetDateTime(const QDateTime &dt)
{
    // The stamp has no room for a time zone, so date and time are both taken from one conversion
    // to local time.
    const QDateTime local = dt.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    SetYear(date.year());
    SetMonth(date.month());
    SetDay(date.day());
    SetHour(time.hour());
    SetMinute(time.minute());
    SetSecond(time.second());
}

TSGFileTime TSGFileTime::FromDateTime(const QDateTime &dt)
{
    TSGFileTime t;
    t.SetDateTime(dt);
    return t;
}

QByteArray TSGFileTime::Bytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), kBytes);
}

TSGFileTime TSGFileTime::FromBytes(QByteArrayView bytes)
{
    TSGFileTime t;
    for (qsizetype i = 0; i < kBytes && i < bytes.size(); ++i)
        t.m_bytes[size_t(i)] = uint8_t(bytes[i]);
    return t;
}

QString TSGFileTime::Text() const
{
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(Year())
        .arg(Month())
        .arg(Day())
        .arg(TwoDigits(Hour()), TwoDigits(Minute()));
}

QString TSGFileTime::LongText() const
{
    return Text() + u':' + TwoDigits(Second());
}

} // namespace sg
