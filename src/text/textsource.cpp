/*
 * Holds item codes in an array read by positions counted from 1, and appends strings to it.
 */
#include "text/textsource.h"

namespace sg {

TItemCode TSGItemText::At(qsizetype position) const
{
    if (position < 1 || position > Length())
        return icEnd;
    return m_codes[size_t(position - 1)];
}

void TSGItemText::AppendText(const QString &text)
{
    // A character outside the BMP takes two positions, one per surrogate.
    for (QChar ch : text) {
        if (ch == u'\n')
            Append(icParagraph);
        else if (ch == u'\t')
            Append(icTab);
        else
            Append(TItemCode(ch.unicode()));
    }
}

} // namespace sg
