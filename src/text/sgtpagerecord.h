#pragma once

#include "text/colorvalue.h"
#include "text/pagesettings.h"

#include <QtGlobal>

#include <cstdint>

namespace sg {

class TByteReader;
class TByteWriter;

// The page record of a document file: the page settings as stored, and the colour kind in
// effect where the written text starts. The defaults are what a reader presets before it
// reads the record, so a short record leaves the rest at these values.
struct TSGPageRecord {
    int32_t PageWidth = 100;
    int32_t PageHeight = 100;
    int32_t MarginLeft = 0;
    int32_t MarginRight = 0;
    int32_t MarginTop = 0;
    int32_t MarginBottom = 0;
    TColorValue BkgndColor = 0;
    uint32_t TextColor = 0;
    uint8_t HorzAlign = 0;
    uint8_t VertAlign = 0;
    int32_t CharSpace = 0;
    int32_t LineSpace = 0;
    bool WordWrap = true;
    int32_t TabSize = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;

    bool operator==(const TSGPageRecord &) const = default;
};

inline constexpr qsizetype kPageRecordSize = 60;

void WritePageRecord(TByteWriter &stream, const TSGPageRecord &record);
// Reads the first 60 bytes of the chunk, or the whole chunk when it is shorter; the bytes it
// lacks keep the preset values.
TSGPageRecord ReadPageRecord(TByteReader &chunk);

// The record of a document's page settings, with the colour kind where the text starts.
TSGPageRecord PageRecordOf(const TSGPageSettings &settings, uint32_t textColor);
// The page settings a record stores; IsValidPageSettings tells whether a layout can take them.
TSGPageSettings PageSettingsOf(const TSGPageRecord &record);

} // namespace sg
