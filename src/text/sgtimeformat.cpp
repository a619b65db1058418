/*
 * Holds a time format in normalised form and streams it after its flags. Setting and loading both
 * go through SetFormat, which lets Equals compare the strings directly.
 */
#include "text/sgtimeformat.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "text/timetokens.h"

namespace sg {

TSGTimeFormat::TSGTimeFormat(uint32_t flags, const QString &format) : Flags(flags)
{
    SetFormat(format);
}

void TSGTimeFormat::SetFormat(const QString &format)
{
    m_format = NormaliseTimeFormat(format);
}

bool TSGTimeFormat::Equals(const TSGTimeFormat &other) const
{
    return Flags == other.Flags && m_format == other.m_format;
}

bool TSGTimeFormat::Equals(const TSGObject &other) const
{
    const auto *format = dynamic_cast<const TSGTimeFormat *>(&other);
    return format && Equals(*format);
}

void TSGTimeFormat::SaveToStream(TByteWriter &stream) const
{
    stream.u32(Flags);
    stream.shortString(m_format);
}

void TSGTimeFormat::LoadFromStream(TByteReader &stream)
{
    Flags = stream.u32();
    // Assigning m_format here instead would let a stored format that is not normalised differ from
    // an equivalent one.
    SetFormat(stream.shortString());
}

} // namespace sg
