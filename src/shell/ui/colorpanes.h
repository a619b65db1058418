#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

namespace sg {

class TColorSwatch;

// The main window's colours: the small pane of eight swatches (colour types 0..3), the
// palette of 48 swatches (types 4..8), and four panels: the sign's foreground and
// background (types 0..3 in image windows) and the full-colour foreground and background.
class TColorPanes : public QWidget {
    Q_OBJECT
public:
    enum class EPanel { SignFore, SignBack, FullFore, FullBack };

    explicit TColorPanes(QWidget *parent = nullptr);

    // Shows the pane of the type with its swatches and snaps the panels to the sign.
    void build(int colorType);

    uint32_t panelColor(EPanel panel) const;
    void setPanelColor(EPanel panel, uint32_t color);

    // Whether the active document is an image window (decides where a swatch goes).
    std::function<bool()> activeIsImage;
    // The sign's nearest colour; none until the colour model provides it.
    std::function<uint32_t(uint32_t color, int colorType)> snapColor;

    TColorSwatch *smallPaneSwatch(int index) const { return m_small[index]; }
    TColorSwatch *paletteSwatch(int tag) const;

Q_SIGNALS:
    // A panel took a new colour.
    void panelColorChanged(sg::TColorPanes::EPanel panel);
    // A full-colour panel was clicked: choose its colour.
    void fullPanelClicked(sg::TColorPanes::EPanel panel);

private:
    void swatchPressed(uint32_t color, Qt::MouseButton button);
    TColorSwatch *panel(EPanel panel) const;

    int m_colorType = -1;
    QWidget *m_smallPane;
    QWidget *m_palette;
    TColorSwatch *m_small[8] = {};
    TColorSwatch *m_paletteSwatches[64] = {};
    TColorSwatch *m_panels[4] = {};
};

} // namespace sg
