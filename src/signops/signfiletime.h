#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace sg {

// The sign's packed time stamp: 5 bytes read as a 40-bit little-endian bit field holding
// second (bits 0-5), minute (6-11), hour (12-16), day (17-21), month (22-25) and the full
// year (26-39). Writing a field keeps every other bit; a value too wide for its field keeps
// only its low bits.
class TSGFileTime {
public:
    static constexpr int kBytes = 5;

    int Second() const { return Field(0, 6); }
    int Minute() const { return Field(6, 6); }
    int Hour() const { return Field(12, 5); }
    int Day() const { return Field(17, 5); }
    int Month() const { return Field(22, 4); }
    int Year() const { return Field(26, 14); }

    void SetSecond(int v) { SetField(0, 6, v); }
    void SetMinute(int v) { SetField(6, 6, v); }
    void SetHour(int v) { SetField(12, 5, v); }
    void SetDay(int v) { SetField(17, 5, v); }
    void SetMonth(int v) { SetField(22, 4, v); }
    void SetYear(int v) { SetField(26, 14, v); }

    // All fields from the local time of dt; milliseconds are dropped.
    void SetDateTime(const QDateTime &dt);
    static TSGFileTime FromDateTime(const QDateTime &dt);

    // The 5 bytes as they travel; FromBytes takes the first 5 (missing ones read as 0).
    QByteArray Bytes() const;
    static TSGFileTime FromBytes(QByteArrayView bytes);

    // "2008.3.5 14:07": year, month and day as numbers, hour and minute with two digits.
    QString Text() const;
    // "2008.3.5 14:07:09": the same with the seconds, as the file manager lists it.
    QString LongText() const;

    friend bool operator==(const TSGFileTime &, const TSGFileTime &) = default;

private:
    uint64_t Bits() const;
    int Field(int offset, int width) const;
    void SetField(int offset, int width, int value);

    std::array<uint8_t, kBytes> m_bytes{};
};

} // namespace sg
