#pragma once

#include "text/colorvalue.h"

#include <cstdint>

namespace sg {

enum THorzAlign : uint8_t { haAuto = 0, haLeft = 1, haRight = 2, haCenter = 3, haScatter = 4 };
enum TVertAlign : uint8_t { vaAuto = 0, vaMiddle = 3, vaTop = 5, vaBottom = 6 };

// The largest page side, and the bound of every other page distance (margins, offsets,
// spacing, tab size), so that no sum of them can overflow.
inline constexpr int32_t kMaxPageSide = 8192;
// What a tab stop distance of 0 or less (a page record that predates the field) stands for.
inline constexpr int32_t kDefaultTabSize = 32;

// The page a text is laid out on, in pixels: the sign's size (or a task's area) less the
// margins is the text area. Stored in a document's page record.
struct TSGPageSettings {
    int32_t PageWidth = 100;
    int32_t PageHeight = 100;
    int32_t MarginLeft = 0;
    int32_t MarginRight = 0;
    int32_t MarginTop = 0;
    int32_t MarginBottom = 0;
    TColorValue BkgndColor = 0;
    uint8_t HorzAlign = haLeft; // other values align left
    uint8_t VertAlign = vaTop;  // other values align to the top
    int32_t CharSpace = 0;      // extra pixels after each item
    int32_t LineSpace = 0;      // extra pixels between lines
    bool WordWrap = true;
    int32_t TabSize = kDefaultTabSize;
    int32_t OffsetX = 0; // shift of all text
    int32_t OffsetY = 0;

    bool operator==(const TSGPageSettings &) const = default;
};

// Page sides 1..kMaxPageSide; margins, spacing, tab size and offsets within +-kMaxPageSide.
bool IsValidPageSettings(const TSGPageSettings &settings);
// The tab stop distance the layout uses.
int32_t EffectiveTabSize(const TSGPageSettings &settings);

} // namespace sg
