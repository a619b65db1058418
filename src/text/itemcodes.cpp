/*
 * Builds item codes and sorts them into classes by comparisons alone, keeping no state. The
 * builders refuse or mask a number that would spill out of its bits, and the class tests build on
 * one another, as hard items do on printable ones.
 */
#include "text/itemcodes.h"

#include "base/errors.h"

namespace sg {

TItemCode ObjectCode(TItemCode family, qsizetype index)
{
    // With icTime, an index of 0x10000 would come out as icTemperature.
    if (index < 0 || index >= kMaxObjectCount)
        throw Exception(QStringLiteral("The text holds too many objects."));
    return family | TItemCode(index);
}

TItemCode ColorKindCode(int kind)
{
    // The mask keeps the custom flag clear, so a kind cannot read as a pair.
    return icColor | TItemCode(kind & 0x7FFF);
}

TItemCode CustomColorCode(qsizetype pairIndex)
{
    // Index 0x8000 would merge with the custom flag and read back as pair 0.
    if (pairIndex < 0 || pairIndex >= kMaxCustomColorCount)
        throw Exception(QStringLiteral("The text holds too many objects."));
    return icColor | icCustomColor | TItemCode(pairIndex);
}

bool IsPrintable(TItemCode code)
{
    if (IsCharacterCode(code) || code == icTab)
        return true;
    const TItemCode family = FamilyOf(code);
    return family == icBitmap || family == icTime || family == icTemperature || family == icCounter;
}

bool IsHardItem(TItemCode code)
{
    return IsPrintable(code) || code == icParagraph || code == icPageBreak;
}

bool IsLineEnding(TItemCode code)
{
    return code == icEnd || code == icParagraph || code == icPageBreak;
}

bool IsBreakOpportunity(TItemCode code)
{
    return code == 32 || code == icTab;
}

bool IsPunctuation(TItemCode code)
{
    if (IsBreakOpportunity(code) || IsLineEnding(code))
        return true;
    if (!IsCharacterCode(code))
        return false;
    const char16_t c = CharacterOf(code);
    // Code 95, the underscore, is left out and so does not bound a word.
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c == 96 ||
           (c >= 123 && c <= 127);
}

} // namespace sg
