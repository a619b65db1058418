/*
 * Compares colour pairs and streams them as two 32-bit values; nothing in the bytes tells the two
 * apart, so both directions must put the glyph colour first.
 */
#include "text/sgtextcolor.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg {

bool TSGTextColor::Equals(const TSGTextColor &other) const
{
    return ForeColor == other.ForeColor && BackColor == other.BackColor;
}

bool TSGTextColor::Equals(const TSGObject &other) const
{
    // Null for another class, hence unequal.
    const auto *pair = dynamic_cast<const TSGTextColor *>(&other);
    return pair && Equals(*pair);
}

void TSGTextColor::SaveToStream(TByteWriter &stream) const
{
    stream.u32(ForeColor);
    stream.u32(BackColor);
}

void TSGTextColor::LoadFromStream(TByteReader &stream)
{
    ForeColor = stream.u32();
    BackColor = stream.u32();
}

} // namespace sg
