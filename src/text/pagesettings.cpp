/*
 * Bounds the numbers of a page record and picks the tab stop distance.
 */
#include "text/pagesettings.h"

#include <initializer_list>

namespace sg {

bool IsValidPageSettings(const TSGPageSettings &s)
{
    if (s.PageWidth < 1 || s.PageWidth > kMaxPageSide || s.PageHeight < 1 ||
        s.PageHeight > kMaxPageSide)
        return false;
    // Unlike the page sides, these may be negative or zero.
    for (int32_t distance : {s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom, s.CharSpace,
                             s.LineSpace, s.TabSize, s.OffsetX, s.OffsetY}) {
        if (distance < -kMaxPageSide || distance > kMaxPageSide)
            return false;
    }
    return true;
}

int32_t EffectiveTabSize(const TSGPageSettings &settings)
{
    // A TabSize of -5 passes the check above yet gives 32 here.
    return settings.TabSize > 0 ? settings.TabSize : kDefaultTabSize;
}

} // namespace sg
