#pragma once

#include <QList>

#include <cstdint>

namespace sg {

// The colours the main window's two colour panes offer for a sign colour type (0x00BBGGRR).

// Types 0..3 use the small pane of eight swatches; these are the visible ones, in order.
// Empty for other types.
QList<uint32_t> smallPaneSwatches(int colorType);

// Types 4..8 use the palette of eight groups of six swatches.
inline constexpr int kPaletteGroups = 8;
inline constexpr int kPaletteEntries = 6;
bool usesPalette(int colorType);
// The colour of the palette swatch; 0 for a type without a palette or an index out of range.
uint32_t paletteSwatch(int colorType, int group, int entry);
// A palette swatch's tag: group * 8 + entry.
inline constexpr int paletteTag(int group, int entry)
{
    return group * 8 + entry;
}

} // namespace sg
