#pragma once

#include "text/sgobjectlist.h"

namespace sg {

// A sensor field: which reading, in which unit, with how many digits.
class TSGTempFormat final : public TSGObject {
public:
    enum TSensor : uint8_t {
        stTemperature = 0,
        stHumidity = 1,
        stDewPoint = 2,
        stTemperatureA = 3,
        stTemperatureB = 4
    };
    enum TUnit : uint8_t { tuCelsius = 0, tuFahrenheit = 1, tuKelvin = 2 };
    static constexpr uint8_t kShowUnit = 1;

    uint8_t SensorType = stTemperature;
    uint8_t Flags = kShowUnit;
    uint8_t Unit = tuCelsius;
    int32_t IntDigits = 3;
    int32_t Decimals = 0;

    void Assign(const TSGTempFormat &other) { *this = other; }
    bool Equals(const TSGTempFormat &other) const;
    bool Equals(const TSGObject &other) const override;

    // Flags, unit, 0, digits; unit, digits, decimals; from version 1 the sensor type.
    void SaveToStream(TByteWriter &stream) const override;
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override
    {
        return std::make_unique<TSGTempFormat>(*this);
    }
    static qsizetype MinStreamBytes(int32_t version) { return version >= 1 ? 11 : 7; }
};

} // namespace sg
