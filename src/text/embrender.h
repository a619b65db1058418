#pragma once

#include "text/embpage.h"
#include "text/glyphmetrics.h"
#include "text/sgcolor.h"

#include <QLocale>

namespace sg {

// Renders the live fields of one page file: each field's box, code string and glyph set,
// its glyphs painted in the field's colour as the sign colour type shows it. One renderer
// serves one page, so the colour cycle of the fill patterns runs on from field to field.
class TEmbFieldRenderer {
public:
    TEmbFieldRenderer(int colorType, TColorValue pageBackground, int charSpace,
                      QLocale systemLocale = QLocale());

    // Measured with the desktop font of the field.
    TEmbField Render(const TEmbFieldSource &field);
    // Measured as the layout measured the field's font.
    TEmbField Render(const TEmbFieldSource &field, const TGlyphMeasurer &measurer);

private:
    int m_colorType;
    TColorValue m_pageBackground;
    int m_charSpace;
    QLocale m_systemLocale;
    TSGColor m_painter;
};

} // namespace sg
