/*
 * Reads numbers, texts and chunks from a byte view by moving a position through it. Each read goes
 * through bytes(), which checks the range before the position moves. Returned views and
 * sub-readers point into the caller's data, which must outlive them.
 */
#include "base/bytereader.h"

#include "base/codepage.h"
#include "base/errors.h"

namespace sg {

TByteReader::TByteReader(QByteArrayView data, QString errorText)
    : m_data(data), m_errorText(std::move(errorText))
{
}

void TByteReader::fail() const { throw Exception(m_errorText); }

QByteArrayView TByteReader::bytes(qsizetype count)
{
    // Comparing with remaining() avoids adding to m_pos, which could overflow for a huge count.
    if (count < 0 || count > remaining())
        fail();
    QByteArrayView view = m_data.sliced(m_pos, count);
    m_pos += count;
    return view;
}

uint8_t TByteReader::u8() { return uint8_t(bytes(1)[0]); }

uint16_t TByteReader::u16()
{
    QByteArrayView b = bytes(2);
    // The casts to uint8_t stop a signed char from spreading its sign bit: 34 12 gives 0x1234.
    return uint16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8));
}

uint32_t TByteReader::u32()
{
    QByteArrayView b = bytes(4);
    return uint32_t(uint8_t(b[0])) | (uint32_t(uint8_t(b[1])) << 8)
        | (uint32_t(uint8_t(b[2])) << 16) | (uint32_t(uint8_t(b[3])) << 24);
}

TByteReader TByteReader::sub(qsizetype count) { return TByteReader(bytes(count), m_errorText); }

QString TByteReader::shortString() { return TCodePage::decode(bytes(u8())); }

QString TByteReader::lengthPrefixedText() { return TCodePage::decode(bytes(u16())); }

qsizetype TByteReader::checkedCount(int64_t value, qsizetype maxCount, qsizetype minItemBytes) const
{
    // value is bounded by maxCount before the multiplication. Ten items of 4 bytes need 40, so 39
    // remaining bytes fail. The position does not move.
    if (value < 0 || value > maxCount || value * minItemBytes > remaining())
        fail();
    return qsizetype(value);
}

void TByteReader::seek(qsizetype pos)
{
    // A position equal to the size is allowed and means the end.
    if (pos < 0 || pos > m_data.size())
        fail();
    m_pos = pos;
}

} // namespace sg
