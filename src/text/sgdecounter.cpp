/*
 * Compares countdown fields and converts them to and from their binary record. The record is a
 * fixed 14-byte head, then a block of unit names if cfCustomNames is set, then the three counting
 * values if the unit is cuCustom. Equals looks at those optional parts under the same two
 * conditions, so values that would not be saved do not make two counters differ.
 */
#include "text/sgdecounter.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "text/oledate.h"

#include <cstring>

namespace sg {
namespace {

void writeDouble(TByteWriter &stream, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    stream.u32(uint32_t(bits));
    stream.u32(uint32_t(bits >> 32));
}

double readDouble(TByteReader &stream)
{
    // The low word is read in its own statement, because C++ leaves the order of the two operands
    // of | open and the reads must follow the order written by writeDouble.
    const uint64_t low = stream.u32();
    const uint64_t bits = low | (uint64_t(stream.u32()) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

double TSGDecounter::DefaultTime(const QDate &today)
{
    return WallClockToOleDate(QDate(today.year() + 1, 1, 1), QTime(0, 0));
}

bool TSGDecounter::Equals(const TSGDecounter &other) const
{
    if (Flags != other.Flags || Unit != other.Unit || Width != other.Width || Time != other.Time)
        return false;
    if ((Flags & cfCustomNames) && CustomUnits != other.CustomUnits)
        return false;
    if (Unit == cuCustom && (CountOrigin != other.CountOrigin || CountStep != other.CountStep ||
                             CountInterval != other.CountInterval))
        return false;
    return true;
}

bool TSGDecounter::Equals(const TSGObject &other) const
{
    const auto *counter = dynamic_cast<const TSGDecounter *>(&other);
    return counter && Equals(*counter);
}

void TSGDecounter::SaveToStream(TByteWriter &stream) const
{
    stream.u8(Flags);
    stream.u8(Unit);
    stream.u16(0);
    stream.u8(Unit);
    stream.u8(uint8_t(Width));
    writeDouble(stream, Time);
    if (Flags & cfCustomNames) {
        for (int i = 0; i < kPluralOffset; ++i) {
            stream.shortString(CustomUnits[size_t(i)]);
            stream.shortString(CustomUnits[size_t(i + kPluralOffset)]);
        }
    }
    if (Unit == cuCustom) {
        stream.u32(uint32_t(uint64_t(CountOrigin)));
        stream.u32(uint32_t(uint64_t(CountOrigin) >> 32));
        stream.i32(CountStep);
        stream.i32(CountInterval);
    }
}

void TSGDecounter::LoadFromStream(TByteReader &stream)
{
    Flags = stream.u8();
    // Skips the first copy of Unit and the two zero bytes; the copy that counts is the one after
    // them.
    stream.skip(3);
    Unit = stream.u8();
    Width = stream.u8();
    Time = readDouble(stream);
    if (!IsValidOleDate(Time))
        stream.fail();
    // Names from an earlier load must not survive when the record carries none.
    CustomUnits = {};
    if (Flags & cfCustomNames) {
        for (int i = 0; i < kPluralOffset; ++i) {
            CustomUnits[size_t(i)] = stream.shortString();
            CustomUnits[size_t(i + kPluralOffset)] = stream.shortString();
        }
    }
    if (Unit == cuCustom) {
        const uint64_t low = stream.u32();
        CountOrigin = int64_t(low | (uint64_t(stream.u32()) << 32));
        CountStep = stream.i32();
        CountInterval = stream.i32();
    }
}

} // namespace sg
