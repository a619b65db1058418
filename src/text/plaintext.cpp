/*
 * Turns pasted text into item codes, and builds a character code from digits until Release hands
 * it over and clears it.
 */
#include "text/plaintext.h"

#include "base/errors.h"

namespace sg {

std::vector<TItemCode> PlainTextItems(QStringView text)
{
    if (text.size() > kMaxPastedUnits)
        throw Exception(QStringLiteral("The text on the clipboard is too long to paste."));
    std::vector<TItemCode> items;
    // Each unit yields at most one item, so the vector never has to grow.
    items.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == u'\r') {
            items.push_back(icParagraph);
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (unit == u'\n') {
            items.push_back(icParagraph);
        } else if (unit >= 32) {
            items.push_back(TItemCode(unit));
        }
    }
    return items;
}

void TAltKeypadCode::AddDigit(int digit)
{
    // Past six digits no code can be printable; stop counting so the value cannot wrap.
    if (m_code <= 0xFFFFF)
        m_code = m_code * 10 + uint32_t(digit);
    // Counted apart from the value, so that a typed 0 still makes the code pending.
    ++m_digits;
}

std::optional<char16_t> TAltKeypadCode::Release()
{
    // Copied before the reset, so that a refused code is cleared as well.
    const uint32_t code = m_code;
    const bool typed = m_digits > 0;
    m_code = 0;
    m_digits = 0;
    if (!typed || code < 32 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char16_t(code);
}

} // namespace sg
