#pragma once

#include "text/glyphprovider.h"
#include "text/sgedit.h"

#include <QString>

namespace sg {

// A text message file laid out as the windows lay it out for the saved sign specification,
// in an editor of its own (history in memory). Needs the GUI application's fonts.
class TTextMessage {
public:
    // Raises TCliError (usage) for a missing or refused file, naming it.
    explicit TTextMessage(const QString &path);

    TSGEdit &Edit() { return m_edit; }

private:
    TDesktopGlyphProvider m_glyphs;
    TSGEdit m_edit;
};

} // namespace sg
