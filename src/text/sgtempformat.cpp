/*
 * Compares sensor fields by value and streams them in 7 bytes, or 11 from version 1 on; Version
 * must be set before saving or loading.
 */
#include "text/sgtempformat.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg {

bool TSGTempFormat::Equals(const TSGTempFormat &other) const
{
    return SensorType == other.SensorType && Flags == other.Flags && Unit == other.Unit &&
           IntDigits == other.IntDigits && Decimals == other.Decimals;
}

bool TSGTempFormat::Equals(const TSGObject &other) const
{
    const auto *format = dynamic_cast<const TSGTempFormat *>(&other);
    return format && Equals(*format);
}

void TSGTempFormat::SaveToStream(TByteWriter &stream) const
{
    stream.u8(Flags);
    stream.u8(Unit);
    stream.u8(0);
    stream.u8(uint8_t(IntDigits));
    stream.u8(Unit);
    stream.u8(uint8_t(IntDigits));
    stream.u8(uint8_t(Decimals));
    if (Version >= 1)
        stream.u32(SensorType);
}

void TSGTempFormat::LoadFromStream(TByteReader &stream)
{
    Flags = stream.u8();
    // Passes over the first unit, the zero and the first digit count; unit and digits are taken
    // from their second copies.
    stream.skip(3);
    Unit = stream.u8();
    IntDigits = stream.u8();
    Decimals = stream.u8();
    // Older entries carry no sensor, so they read as temperature.
    SensorType = Version >= 1 ? uint8_t(stream.u32()) : uint8_t(stTemperature);
}

} // namespace sg
