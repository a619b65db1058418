#pragma once

#include "text/itemcodes.h"
#include "text/livefieldlists.h"
#include "text/sgbitmap.h"
#include "text/sgfont.h"
#include "text/sgparaformat.h"
#include "text/sgtextcolor.h"

namespace sg {

// The object store of one text document: the lists that the object codes of its text index,
// and its background picture (empty when it has none).
struct TSGDocumentObjects {
    TSGFontList Fonts;
    TSGBitmapList Bitmaps;
    TSGTimeFormats TimeFormats;
    TSGTempFormats TempFormats;
    TSGDecounterList Counters;
    TSGParaFormats ParaFormats;
    TSGTextColorList TextColors;
    TSGBitmap Background;
};

// The list that a picture or live field code indexes, which measures and draws it; null for
// every other code.
inline TSGObjectList *ShownObjectList(TSGDocumentObjects &objects, TItemCode code)
{
    switch (FamilyOf(code)) {
    case icBitmap:
        return &objects.Bitmaps;
    case icTime:
        return &objects.TimeFormats;
    case icTemperature:
        return &objects.TempFormats;
    case icCounter:
        return &objects.Counters;
    default:
        return nullptr;
    }
}

} // namespace sg
