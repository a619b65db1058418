#pragma once

#include "text/itemcodes.h"

#include <QString>

#include <optional>
#include <vector>

namespace sg {

// The most UTF-16 units one plain-text paste may carry.
inline constexpr qsizetype kMaxPastedUnits = 4 * 1024 * 1024;

// The items of pasted plain text: CR LF, a lone CR and a lone LF each make one paragraph
// break, other units below 32 are dropped. A text longer than kMaxPastedUnits is refused
// whole (sg::Exception) so that nothing of it is pasted.
std::vector<TItemCode> PlainTextItems(QStringView text);

// A character code typed as decimal digits on the numeric keypad while Alt is held.
class TAltKeypadCode {
public:
    void AddDigit(int digit);
    bool Pending() const { return m_digits > 0; }
    // Alt released: the character when the code is printable (32..0xFFFF, not a surrogate
    // half), else nothing; the code starts over.
    std::optional<char16_t> Release();

private:
    uint32_t m_code = 0;
    int m_digits = 0;
};

} // namespace sg
