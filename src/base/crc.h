#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace sg {

// CRC-16/X-25: reflected polynomial 0x8408, initial 0xFFFF, result complemented.
class TCRC16 {
public:
    void reset() { m_state = 0xFFFF; }
    void add(QByteArrayView bytes);
    void add(uint8_t byte);
    uint16_t value() const { return uint16_t(~m_state); }
    static uint16_t of(QByteArrayView bytes);

private:
    uint16_t m_state = 0xFFFF;
};

// CRC-32 of IEEE 802.3: reflected polynomial 0xEDB88320, initial 0xFFFFFFFF, complemented.
class TCRC32 {
public:
    void reset() { m_state = 0xFFFFFFFFu; }
    void add(QByteArrayView bytes);
    uint32_t value() const { return ~m_state; }
    static uint32_t of(QByteArrayView bytes);

private:
    uint32_t m_state = 0xFFFFFFFFu;
};

} // namespace sg
