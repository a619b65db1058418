#pragma once

#include <QtGlobal>

#include <cstdint>

namespace sg {

// A text is a sequence of 32-bit item codes: characters (one UTF-16 unit in the low 16 bits)
// below 0xFF000000, control codes from there up. Object families carry an index into the
// document's list of that family in their low 16 bits.
using TItemCode = uint32_t;

inline constexpr TItemCode icEnd = 0xFF000000;
inline constexpr TItemCode icSoftBreak = 0xFF000001;
inline constexpr TItemCode icParagraph = 0xFF000002;
inline constexpr TItemCode icPageBreak = 0xFF000003;
inline constexpr TItemCode icTab = 0xFF000004;
inline constexpr TItemCode icFont = 0xFF010000;
inline constexpr TItemCode icColor = 0xFF020000;
inline constexpr TItemCode icBitmap = 0xFF030000;
inline constexpr TItemCode icTime = 0xFF040000;
inline constexpr TItemCode icTemperature = 0xFF050000;
inline constexpr TItemCode icCounter = 0xFF060000;
inline constexpr TItemCode icParaFormat = 0xFF070000;
// Set in a colour switch that selects a custom colour pair.
inline constexpr TItemCode icCustomColor = 0x8000;

// Entries an object list can hold so that every index fits its item code.
inline constexpr qsizetype kMaxObjectCount = 0x10000;
inline constexpr qsizetype kMaxCustomColorCount = 0x8000;

constexpr bool IsCharacterCode(TItemCode code)
{
    return code < icEnd;
}
constexpr char16_t CharacterOf(TItemCode code)
{
    return char16_t(code & 0xFFFF);
}
// The family of a control code (icFont, icColor, ...; icEnd for the plain controls).
constexpr TItemCode FamilyOf(TItemCode code)
{
    return code & 0xFFFF0000u;
}
constexpr int ObjectIndexOf(TItemCode code)
{
    return int(code & 0xFFFF);
}
constexpr bool IsCustomColorCode(TItemCode code)
{
    return FamilyOf(code) == icColor && (code & icCustomColor) != 0;
}
constexpr int CustomColorIndexOf(TItemCode code)
{
    return int(code & 0x7FFF);
}

// The code of object index in family; refused (sg::Exception) when the index does not fit.
TItemCode ObjectCode(TItemCode family, qsizetype index);
TItemCode ColorKindCode(int kind);
TItemCode CustomColorCode(qsizetype pairIndex);

// Characters, pictures, live fields and tabs: they take width and a caret position.
bool IsPrintable(TItemCode code);
// Printable items and the paragraph and page breaks; switches attach to the next hard item.
bool IsHardItem(TItemCode code);
bool IsLineEnding(TItemCode code);
// Where a line may wrap (only while word wrap is on).
bool IsBreakOpportunity(TItemCode code);
// Word boundaries for selecting and moving by words.
bool IsPunctuation(TItemCode code);

} // namespace sg
