/*
 * Translates colour kinds, the small numbers a colour switch carries, into names, into kinds a
 * simpler sign can show, and into the codes a painter holds. The functions keep no state and rest
 * on the same numbering, so a change to the kinds has to be made in each table and range here.
 */
#include "text/colorkinds.h"

#include <array>

namespace sg {

// Values hold red in the lowest byte: pcRed (1) gives 0x0000FF and pcBlue (5) gives 0xFF0000. An
// index outside 0..7 gives black.
TColorValue PaletteColorValue(int color)
{
    static constexpr std::array<TColorValue, kPaletteColorCount> values = {
        0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFFFFFF, 0xFF0000, 0xFFFF00, 0xFF00FF};
    return color >= 0 && color < kPaletteColorCount ? values[size_t(color)] : 0;
}

QString ColorKindName(int kind)
{
    // The position is the kind, 0 to 26. The level kinds 27 to 32 have no entry and share the name
    // RED.
    static constexpr std::array<const char *, 27> names = {
        "RED",      "GREEN",    "YELLOW",   "RAINBOW1", "RAINBOW2", "RAINBOW3", "RAINBOW4",
        "RAINBOW5", "MIXTURE1", "MIXTURE2", "MIXTURE3", "MIXTURE4", "INVERT1",  "INVERT2",
        "INVERT3",  "INVERT4",  "INVERT5",  "INVERT6",  "INVERT7",  "INVERT8",  "INVERT9",
        "WHITE",    "BLUE",     "CYAN",     "PURPLE",   "RAINBOW6", "CUSTOM"};
    if (kind >= 0 && kind < int(names.size()))
        return QString::fromLatin1(names[size_t(kind)]);
    if (kind >= kFirstLevelKind && kind <= kLastLevelKind)
        return QStringLiteral("RED");
    return QString();
}

int AdaptColorKind(int kind, int colorType)
{
    // Tested first, since colour type 0 would turn 26 into 0.
    if (kind == kCustomColorKind)
        return kind;
    if (colorType == 0)
        return kind >= 12 && kind <= 20 ? 12 : 0;
    // Type 1 has no blue: white becomes yellow, blue and cyan become green, purple becomes red,
    // and RAINBOW6 becomes RAINBOW1.
    if (colorType == 1) {
        switch (kind) {
        case 21:
            return 2;
        case 22:
        case 23:
            return 1;
        case 24:
            return 0;
        case 25:
            return 3;
        default:
            return kind;
        }
    }
    return kind;
}

TColorKindCodes ColorKindCodes(int kind)
{
    struct Pair {
        int fore;
        int back;
    };
    // The nine inverted kinds: glyph colour on a lit background.
    static constexpr std::array<Pair, 9> inverted = {{{pcBlack, pcRed},
                                                      {pcGreen, pcRed},
                                                      {pcYellow, pcRed},
                                                      {pcBlack, pcGreen},
                                                      {pcRed, pcGreen},
                                                      {pcYellow, pcGreen},
                                                      {pcBlack, pcYellow},
                                                      {pcRed, pcYellow},
                                                      {pcGreen, pcYellow}}};
    static constexpr std::array<int, 6> levels = {223, 191, 159, 127, 95, 63};

    // Kind 16 takes entry 4, red on green. Only these nine kinds return a back colour.
    if (kind >= 12 && kind <= 20) {
        const Pair p = inverted[size_t(kind - 12)];
        return {PaletteCode(p.fore), PaletteCode(p.back)};
    }
    // Kinds 3 to 11 are effects 0 to 8; effect 9 belongs to kind 25 below.
    if (kind >= 3 && kind <= 11)
        return {EffectCode(kind - 3), std::nullopt};
    // Kind 28 takes entry 1, a red of 191.
    if (kind >= kFirstLevelKind && kind <= kLastLevelKind)
        return {MakeColorValue(levels[size_t(kind - kFirstLevelKind)], 0, 0), std::nullopt};
    switch (kind) {
    case 1:
        return {PaletteCode(pcGreen), std::nullopt};
    case 2:
        return {PaletteCode(pcYellow), std::nullopt};
    case 21:
        return {PaletteCode(pcWhite), std::nullopt};
    case 22:
        return {PaletteCode(pcBlue), std::nullopt};
    case 23:
        return {PaletteCode(pcCyan), std::nullopt};
    case 24:
        return {PaletteCode(pcMagenta), std::nullopt};
    case 25:
        return {EffectCode(9), std::nullopt};
    // Kind 0 ends here, as does any number without a case of its own.
    default:
        return {PaletteCode(pcRed), std::nullopt};
    }
}

} // namespace sg
