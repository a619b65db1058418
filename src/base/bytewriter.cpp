/*
 * Appends numbers, low byte first, and length-prefixed texts to the caller's array, which must
 * outlive the writer. A length not yet known can be written as a placeholder at pos() and filled
 * in later with patchU32().
 */
#include "base/bytewriter.h"

#include "base/codepage.h"

namespace sg {

void TByteWriter::u16(uint16_t v)
{
    m_out.append(char(v & 0xFF));
    m_out.append(char(v >> 8));
}

void TByteWriter::u32(uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_out.append(char((v >> shift) & 0xFF));
}

void TByteWriter::patchU32(qsizetype pos, uint32_t v)
{
    // Checked in debug builds only; all four bytes must already exist.
    Q_ASSERT(pos >= 0 && pos + 4 <= m_out.size());
    for (int i = 0; i < 4; ++i)
        m_out[pos + i] = char((v >> (8 * i)) & 0xFF);
}

void TByteWriter::shortString(const QString &text)
{
    const QByteArray encoded = TCodePage::encodeFitting(text, 255);
    // encodeFitting() keeps the size within 255, so the cast loses nothing.
    u8(uint8_t(encoded.size()));
    bytes(encoded);
}

void TByteWriter::lengthPrefixedText(const QString &text)
{
    const QByteArray encoded = TCodePage::encodeFitting(text, 65535);
    u16(uint16_t(encoded.size()));
    bytes(encoded);
}

} // namespace sg
