/*
 * Reads a sign's reply field by field through the supplied read function; the integer readers all
 * go through bytes(), so its one length check covers them too.
 */
#include "signops/replyreader.h"

#include "base/bytereader.h"
#include "base/errors.h"

namespace sg {

TReplyReader::TReplyReader(TReadBytes read) : m_read(std::move(read)) {}

QString DamagedReplyMessage()
{
    return QStringLiteral("The sign sent a damaged reply.");
}

void TReplyReader::fail()
{
    throw Exception(DamagedReplyMessage());
}

QByteArray TReplyReader::bytes(int count)
{
    // A zero count returns without calling the read function.
    if (count == 0)
        return {};
    QByteArray data = m_read(count);
    if (data.size() != count)
        fail();
    return data;
}

uint8_t TReplyReader::u8()
{
    return uint8_t(bytes(1)[0]);
}

uint16_t TReplyReader::u16()
{
    const QByteArray b = bytes(2);
    return TByteReader(b).u16();
}

uint32_t TReplyReader::u32()
{
    const QByteArray b = bytes(4);
    return TByteReader(b).u32();
}

} // namespace sg
