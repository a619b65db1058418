#pragma once

#include "text/sgobjectlist.h"

#include <QDate>
#include <QString>

#include <array>

namespace sg {

// A counter field: counts down to Time or up from it in a unit, or a custom counter that
// changes by CountStep every CountInterval seconds.
class TSGDecounter final : public TSGObject {
public:
    enum TFlag : uint8_t {
        cfShowUnit = 1,
        cfCustomNames = 2,
        cfWholeUnits = 4, // a started unit counts as a whole one
        cfLeadingZeros = 8,
        cfCountUp = 16,
    };
    enum TCountUnit : uint8_t {
        cuDays = 0,
        cuHours = 1,
        cuMinutes = 2,
        cuSeconds = 3,
        cuHMS = 4,
        cuHM = 5,
        cuMS = 6,
        cuCustom = 7,
        cuAutomatic = 8,
        cuDHM = 9,
        cuDHMS = 10,
    };
    static constexpr int kCustomNameCount = 16;
    // Entries 0..3 singular day, hour, minute, second; entries 8..11 the plurals.
    static constexpr int kPluralOffset = 8;

    uint8_t Flags = cfShowUnit | cfWholeUnits | cfLeadingZeros;
    uint8_t Unit = cuAutomatic;
    int32_t Width = 3;
    double Time = DefaultTime(QDate::currentDate());
    std::array<QString, kCustomNameCount> CustomUnits;
    int64_t CountOrigin = 10000000;
    int32_t CountStep = 1;
    int32_t CountInterval = 10;

    // 1 January of the year after today, 00:00.
    static double DefaultTime(const QDate &today);

    void Assign(const TSGDecounter &other) { *this = other; }
    bool Equals(const TSGDecounter &other) const;
    bool Equals(const TSGObject &other) const override;

    void SaveToStream(TByteWriter &stream) const override;
    // An instant outside the years 100..9999 (or not a number) is refused as malformed.
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override
    {
        return std::make_unique<TSGDecounter>(*this);
    }
    static qsizetype MinStreamBytes(int32_t) { return 14; }
};

} // namespace sg
