/*
 * Compares paragraph formats by their two indents and streams them as 12 unmarked bytes, so saving
 * and loading must keep the same order.
 */
#include "text/sgparaformat.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg {

bool TSGParaFormat::Equals(const TSGParaFormat &other) const
{
    return FirstIndent == other.FirstIndent && LeftIndent == other.LeftIndent;
}

bool TSGParaFormat::Equals(const TSGObject &other) const
{
    // An object of another class gives null here and so counts as unequal.
    const auto *format = dynamic_cast<const TSGParaFormat *>(&other);
    return format && Equals(*format);
}

void TSGParaFormat::SaveToStream(TByteWriter &stream) const
{
    stream.u32(0);
    stream.i32(FirstIndent);
    stream.i32(LeftIndent);
}

void TSGParaFormat::LoadFromStream(TByteReader &stream)
{
    stream.skip(4);
    FirstIndent = stream.i32();
    LeftIndent = stream.i32();
}

} // namespace sg
