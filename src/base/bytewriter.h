#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace sg {

// Little-endian writer appending to a byte array it does not own.
class TByteWriter {
public:
    explicit TByteWriter(QByteArray &out) : m_out(out) {}

    void u8(uint8_t v) { m_out.append(char(v)); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i16(int16_t v) { u16(uint16_t(v)); }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void bytes(QByteArrayView b) { m_out.append(b); }
    void zeros(qsizetype count) { m_out.append(count, '\0'); }
    // Overwrites four bytes already written at pos.
    void patchU32(qsizetype pos, uint32_t v);

    // Encoded in the program's code page and cut at a character boundary to fit 255 bytes.
    void shortString(const QString &text);
    // Encoded in the program's code page and cut at a character boundary to fit 65535 bytes.
    void lengthPrefixedText(const QString &text);

    qsizetype pos() const { return m_out.size(); }

private:
    QByteArray &m_out;
};

} // namespace sg
