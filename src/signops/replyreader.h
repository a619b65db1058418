#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace sg {

// Reads exactly count bytes of a sign's reply: the link's Read.
using TReadBytes = std::function<QByteArray(int count)>;

// Little-endian fields of a reply, read one after the other through a TReadBytes. A source
// that hands back fewer bytes than asked raises sg::Exception with the reply error text.
class TReplyReader {
public:
    explicit TReplyReader(TReadBytes read);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    QByteArray bytes(int count);
    [[noreturn]] static void fail();

private:
    TReadBytes m_read;
};

// "The sign sent a damaged reply."
QString DamagedReplyMessage();

} // namespace sg
