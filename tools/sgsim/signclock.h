#pragma once

#include <QByteArrayView>
#include <QDateTime>

#include <functional>
#include <optional>

namespace sg::sim {

// The sign's own clock: an offset from the host's local wall clock, so a time once set runs on
// with the host. Times are wall-clock readings without a zone (kept as UTC to keep the
// arithmetic free of daylight-saving steps).
class TSignClock {
public:
    using THostClock = std::function<QDateTime()>;

    // Without a host clock the computer's local time is used.
    explicit TSignClock(THostClock host = {});

    QDateTime now() const;
    void set(const QDateTime &wallTime);

    // The digits of a "settime" command: year (4), month, day, hour, minute, second (2 each)
    // and the weekday (1, 0 = Sunday), which must be the date's own. None when malformed.
    static std::optional<QDateTime> parseSetTime(QByteArrayView digits);
    // The bytes of the old clock command: second, minute, hour, weekday, day, month,
    // year - 2000, 0. None when malformed.
    static std::optional<QDateTime> parseClockBytes(QByteArrayView bytes);

private:
    QDateTime hostNow() const;

    THostClock m_host;
    qint64 m_offsetMs = 0;
};

} // namespace sg::sim
