#pragma once

#include "text/colorvalue.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sg {

// Colour codes a painter holds: palette codes, effect (pattern) codes and desktop colours.
inline constexpr uint32_t kPaletteCodeBase = 0x1000000;
inline constexpr uint32_t kEffectCodeBase = 0x80000000;
inline constexpr int kEffectCount = 10;

enum TPaletteColor : int {
    pcBlack = 0,
    pcRed = 1,
    pcGreen = 2,
    pcYellow = 3,
    pcWhite = 4,
    pcBlue = 5,
    pcCyan = 6,
    pcMagenta = 7,
};
inline constexpr int kPaletteColorCount = 8;

constexpr uint32_t PaletteCode(int color)
{
    return kPaletteCodeBase + uint32_t(color);
}
constexpr uint32_t EffectCode(int effect)
{
    return kEffectCodeBase + uint32_t(effect);
}
constexpr bool IsPaletteCode(uint32_t code)
{
    return code >= kPaletteCodeBase && code < kPaletteCodeBase + kPaletteColorCount;
}
constexpr bool IsEffectCode(uint32_t code)
{
    return code >= kEffectCodeBase;
}
constexpr int EffectOf(uint32_t code)
{
    return int(code - kEffectCodeBase);
}
TColorValue PaletteColorValue(int color);

// Colour kinds a colour switch carries. 0..25 named colours and patterns, 26 the custom pair,
// 27..32 the red brightness levels.
inline constexpr int kCustomColorKind = 26;
inline constexpr int kFirstLevelKind = 27;
inline constexpr int kLastLevelKind = 32;
inline constexpr int kColorKindCount = 33;

// The name the colour list shows ("RED", "RAINBOW1", ...); kinds outside 0..32 have none.
QString ColorKindName(int kind);

// The kind a sign of the colour type can show in place of kind (kind 26 is left alone).
int AdaptColorKind(int kind, int colorType);

// Fore and back codes of a kind other than 26; back is empty where the page background
// shows behind the glyph.
struct TColorKindCodes {
    uint32_t fore;
    std::optional<uint32_t> back;
};
TColorKindCodes ColorKindCodes(int kind);

} // namespace sg
