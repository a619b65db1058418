#pragma once

#include "text/glyphmetrics.h"

#include <QFont>
#include <QString>

#include <map>
#include <memory>

namespace sg {

class TSGFont;

// The glyphs of one document font: metrics for the layout, and the desktop font a painter is
// given before the document's TSGColor paints characters with it.
class TGlyphFace : public TGlyphMeasurer {
public:
    virtual QFont PaintFont() const = 0;
    // Space the font puts between lines beyond its height (turned glyphs leave it out).
    virtual int ExternalLeading() const = 0;
};

// Where the layout engine gets the glyphs of document fonts. Tests give the engine a provider
// of known metrics; the program uses TDesktopGlyphProvider.
class TGlyphProvider {
public:
    virtual ~TGlyphProvider() = default;
    // The face of a font; it stays valid as long as the provider.
    virtual const TGlyphFace &Face(const TSGFont &font) = 0;
};

// Faces from the desktop's fonts as the sign shows them (DesktopFont), one per distinct
// document font. The document keeps the font name it stores even when the desktop lacks that
// family and fontconfig paints with another.
class TDesktopGlyphProvider final : public TGlyphProvider {
public:
    TDesktopGlyphProvider();
    ~TDesktopGlyphProvider() override;
    const TGlyphFace &Face(const TSGFont &font) override;

private:
    std::map<QString, std::unique_ptr<TGlyphFace>> m_faces;
};

} // namespace sg
