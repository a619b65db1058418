#pragma once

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

} // namespace sg
