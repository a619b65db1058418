#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace sg {

// Bounds-checked little-endian reader over outside input. Reading past the end raises
// sg::Exception with the reader's error text (the format's own message), never reads on.
class TByteReader {
public:
    explicit TByteReader(QByteArrayView data,
                         QString errorText = QStringLiteral("Bad file format"));

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t i16() { return int16_t(u16()); }
    int32_t i32() { return int32_t(u32()); }
    QByteArrayView bytes(qsizetype count);
    void skip(qsizetype count) { bytes(count); }
    // A reader limited to the next count bytes (a chunk); this reader moves past them.
    TByteReader sub(qsizetype count);

    // A one-byte length followed by that many 8-bit characters in the program's code page.
    QString shortString();
    // A 16-bit length followed by that many bytes in the program's code page.
    QString lengthPrefixedText();
    // A count read from input, refused unless 0 <= value <= maxCount and the remaining
    // input can hold value items of at least minItemBytes each.
    qsizetype checkedCount(int64_t value, qsizetype maxCount, qsizetype minItemBytes = 1) const;

    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    void seek(qsizetype pos);
    const QString &errorText() const { return m_errorText; }
    [[noreturn]] void fail() const;

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QString m_errorText;
};

} // namespace sg
