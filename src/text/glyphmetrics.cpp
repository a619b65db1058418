/*
 * Derives text and number-place widths from the single-character advances a subclass reports, so
 * they follow its font; an empty text is 0 wide.
 */
#include "text/glyphmetrics.h"

#include <algorithm>

namespace sg {

int TGlyphMeasurer::TextWidth(const QString &text) const
{
    int width = 0;
    for (QChar ch : text)
        width += CharWidth(ch);
    return width;
}

int TGlyphMeasurer::DigitPlaceWidth() const
{
    int widest = std::max(CharWidth(u'?'), CharWidth(u'-'));
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, CharWidth(digit));
    return widest;
}

} // namespace sg
