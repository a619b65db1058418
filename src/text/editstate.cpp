/*
 * Finds the font and colour switches in effect at a text position, and moves or counts by hard
 * items while passing over the soft codes between them. Positions start at 1, and the searches
 * scan the text directly without a cache. TidySwitches is the one function here that changes the
 * text.
 */
#include "text/editstate.h"

#include "text/itembuffer.h"

#include <algorithm>

namespace sg {

namespace {
bool IsSwitchOf(TItemCode code, TItemCode family)
{
    return !IsCharacterCode(code) && FamilyOf(code) == family;
}
} // namespace

TItemCode SwitchBefore(const TSGTextSource &text, qsizetype position, TItemCode family)
{
    for (qsizetype p = position - 1; p >= 1; --p) {
        if (IsSwitchOf(text.At(p), family))
            return text.At(p);
    }
    return family;
}

qsizetype NextHardItem(const TSGTextSource &text, qsizetype position)
{
    const qsizetype length = text.Length();
    qsizetype p = std::max<qsizetype>(position, 1);
    while (p <= length && !IsHardItem(text.At(p)))
        ++p;
    return p;
}

TSGEditState StateAt(const TSGTextSource &text, qsizetype position)
{
    // Looks from the next hard item, so switches between position and that item count as well.
    const qsizetype hard = NextHardItem(text, position);
    return {SwitchBefore(text, hard, icFont), SwitchBefore(text, hard, icColor)};
}

qsizetype TidySwitches(TSGItemBuffer &buffer, qsizetype position, TItemCode family)
{
    qsizetype runStart = position;
    while (runStart > 1 && !IsHardItem(buffer.At(runStart - 1)))
        --runStart;
    qsizetype runEnd = NextHardItem(buffer, position);

    // 0 means no switch found, as positions start at 1.
    qsizetype last = 0;
    for (qsizetype p = runStart; p < runEnd; ++p) {
        if (IsSwitchOf(buffer.At(p), family))
            last = p;
    }
    if (last == 0)
        return position;
    const bool redundant = buffer.At(last) == SwitchBefore(buffer, runStart, family);
    // Goes backwards so that a removal does not shift the codes still to be visited. Example:
    // fonts 1 and 2 at 4 and 5, position 6, font 2 already in effect before 4. Both go, and
    // position ends at 4.
    for (qsizetype p = runEnd - 1; p >= runStart; --p) {
        if (IsSwitchOf(buffer.At(p), family) && (p != last || redundant)) {
            buffer.Remove(p, 1);
            if (p < position)
                --position;
            --runEnd;
        }
    }
    return position;
}

qsizetype AfterHardItems(const TSGTextSource &text, qsizetype position, qsizetype count)
{
    const qsizetype length = text.Length();
    for (; count > 0; --count) {
        const qsizetype hard = NextHardItem(text, position);
        // Too few hard items are left: position stays just after the last one passed, before any
        // trailing soft codes.
        if (hard > length)
            break;
        position = hard + 1;
    }
    return position;
}

qsizetype BeforeHardItems(const TSGTextSource &text, qsizetype position, qsizetype count)
{
    for (; count > 0; --count) {
        qsizetype p = position - 1;
        while (p >= 1 && !IsHardItem(text.At(p)))
            --p;
        if (p < 1)
            break;
        position = p;
    }
    return position;
}

qsizetype CountHardItems(const TSGTextSource &text, qsizetype from, qsizetype to)
{
    qsizetype count = 0;
    for (qsizetype p = from; p < to; ++p)
        count += IsHardItem(text.At(p)) ? 1 : 0;
    return count;
}

} // namespace sg
