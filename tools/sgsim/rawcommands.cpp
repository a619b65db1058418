/*
 * Recognises two typed commands in a byte stream by keeping the text received so far only while it
 * can still grow into one of them. Between calls the buffer is empty or a proper beginning of a
 * command, so it stays shorter than 12 bytes.
 */
#include "rawcommands.h"

#include <QByteArrayView>

namespace sg::sim {
namespace {

constexpr QByteArrayView kRestart("^restart");
constexpr QByteArrayView kClear("^clear");
constexpr qsizetype kDigits = 4;

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether text can still grow into keyword + 4 digits.
bool canBecome(QByteArrayView text, QByteArrayView keyword)
{
    if (text.size() <= keyword.size())
        return keyword.startsWith(text);
    if (!text.startsWith(keyword) || text.size() > keyword.size() + kDigits)
        return false;
    for (char c : text.sliced(keyword.size())) {
        if (!isUpperHex(c))
            return false;
    }
    return true;
}

} // namespace

std::optional<TRawCommands::TCommand> TRawCommands::push(uint8_t byte)
{
    // A caret can only start a command, so it drops an unfinished one; "^res^clear0105" still
    // yields the clear.
    if (byte == '^')
        m_text.clear();
    m_text += char(byte);
    const bool restart = canBecome(m_text, kRestart);
    if (!restart && !canBecome(m_text, kClear)) {
        m_text.clear();
        return std::nullopt;
    }
    const QByteArrayView keyword = restart ? kRestart : kClear;
    if (m_text.size() < keyword.size() + kDigits)
        return std::nullopt;
    // canBecome has already checked the digits, so the conversion cannot fail: "01FF" gives
    // 0x01FF, group 1 and address 255.
    const uint digits = m_text.sliced(keyword.size()).toUInt(nullptr, 16);
    m_text.clear();
    TCommand command;
    command.kind = restart ? TKind::Restart : TKind::Clear;
    command.group = uint8_t(digits >> 8);
    command.address = uint8_t(digits & 0xFF);
    return command;
}

} // namespace sg::sim
