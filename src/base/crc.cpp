/*
 * Computes both checksums bytewise from tables built at compile time. Data may be added in several
 * pieces with the same result as in one, because the state is complemented only when value() reads
 * it.
 */
#include "base/crc.h"

#include <array>

namespace sg {
namespace {

template <typename T, T Polynomial>
constexpr std::array<T, 256> reflectedTable()
{
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T value = T(i);
        // Eight shift steps per index, low bit first. Index 0x80 becomes 1 after seven shifts, and
        // the eighth leaves just the polynomial.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? T((value >> 1) ^ Polynomial) : T(value >> 1);
        table[i] = value;
    }
    return table;
}

constexpr auto crc16Table = reflectedTable<uint16_t, 0x8408>();
constexpr auto crc32Table = reflectedTable<uint32_t, 0xEDB88320u>();

} // namespace

void TCRC16::add(uint8_t byte)
{
    // The low byte of the state, combined with the input, picks the entry.
    m_state = uint16_t((m_state >> 8) ^ crc16Table[(m_state ^ byte) & 0xFF]);
}

void TCRC16::add(QByteArrayView bytes)
{
    for (char c : bytes)
        add(uint8_t(c));
}

uint16_t TCRC16::of(QByteArrayView bytes)
{
    TCRC16 crc;
    crc.add(bytes);
    return crc.value();
}

void TCRC32::add(QByteArrayView bytes)
{
    uint32_t state = m_state;
    for (char c : bytes)
        state = (state >> 8) ^ crc32Table[(state ^ uint8_t(c)) & 0xFF];
    m_state = state;
}

uint32_t TCRC32::of(QByteArrayView bytes)
{
    TCRC32 crc;
    crc.add(bytes);
    return crc.value();
}

} // namespace sg
