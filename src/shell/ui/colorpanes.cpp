/*
 * Builds two swatch panes and four colour panels, and routes clicks between them. build() must run
 * for a colour type before the swatches hold useful colours: it recolours them, shows one of the
 * two panes and snaps the panels. A click on a swatch reaches swatchPressed(), which picks a panel
 * by mouse button, colour type and active window; setPanelColor() then stores the colour and
 * signals a real change.
 */
#include "shell/ui/colorpanes.h"

#include "shell/swatches.h"
#include "shell/ui/colorswatch.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace sg {

TColorPanes::TColorPanes(QWidget *parent)
    : QWidget(parent), m_smallPane(new QWidget(this)), m_palette(new QWidget(this))
{
    setObjectName(QStringLiteral("ColorPanes"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);

    auto *panels = new QWidget(this);
    auto *panelGrid = new QGridLayout(panels);
    panelGrid->setContentsMargins(0, 0, 0, 0);
    panelGrid->setSpacing(2);
    const char *panelNames[] = {"pnSignFore", "pnSignBack", "pnFullFore", "pnFullBack"};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new TColorSwatch(panels);
        m_panels[i]->setObjectName(QString::fromLatin1(panelNames[i]));
        m_panels[i]->setFixedSize(22, 22);
        panelGrid->addWidget(m_panels[i], i / 2, i % 2);
    }
    // Only the two full-colour panels react to clicks, and only from type 4 up; before the first
    // build() the type is -1, so they stay quiet.
    for (const EPanel full : {EPanel::FullFore, EPanel::FullBack}) {
        connect(panel(full), &TColorSwatch::pressed, this, [this, full](Qt::MouseButton b) {
            if (b == Qt::LeftButton && m_colorType >= 4)
                Q_EMIT fullPanelClicked(full);
        });
    }
    // Colours are 0x00BBGGRR, so 0x0000FF is red. The two background panels keep the swatch
    // default of 0, black.
    m_panels[int(EPanel::SignFore)]->setColor(0x0000FF);
    m_panels[int(EPanel::FullFore)]->setColor(0x0000FF);
    layout->addWidget(panels);

    auto *smallGrid = new QGridLayout(m_smallPane);
    smallGrid->setContentsMargins(0, 0, 0, 0);
    smallGrid->setSpacing(1);
    for (int i = 0; i < 8; ++i) {
        m_small[i] = new TColorSwatch(m_smallPane);
        m_small[i]->setObjectName(QStringLiteral("swSmall%1").arg(i));
        smallGrid->addWidget(m_small[i], i / 4, i % 4);
        // Read the colour at the click, not here, because build() changes it later.
        connect(m_small[i], &TColorSwatch::pressed, this,
                [this, i](Qt::MouseButton b) { swatchPressed(m_small[i]->color(), b); });
    }
    layout->addWidget(m_smallPane);

    auto *paletteGrid = new QGridLayout(m_palette);
    paletteGrid->setContentsMargins(0, 0, 0, 0);
    paletteGrid->setSpacing(1);
    for (int group = 0; group < kPaletteGroups; ++group) {
        for (int entry = 0; entry < kPaletteEntries; ++entry) {
            const int tag = paletteTag(group, entry);
            auto *swatch = new TColorSwatch(m_palette);
            swatch->setObjectName(QStringLiteral("swPalette%1").arg(tag));
            // Tags have gaps: group 0 ends at tag 5 and group 1 starts at 8. The unused slots,
            // such as 6 and 7, stay null, and the highest tag is 7 * 8 + 5 = 61.
            m_paletteSwatches[tag] = swatch;
            // Six rows of eight: one column per group.
            paletteGrid->addWidget(swatch, entry, group);
            connect(swatch, &TColorSwatch::pressed, this,
                    [this, swatch](Qt::MouseButton b) { swatchPressed(swatch->color(), b); });
        }
    }
    layout->addWidget(m_palette);
    layout->addStretch();
}

TColorSwatch *TColorPanes::paletteSwatch(int tag) const
{
    return tag >= 0 && tag < 64 ? m_paletteSwatches[tag] : nullptr;
}

TColorSwatch *TColorPanes::panel(EPanel p) const
{
    return m_panels[int(p)];
}

uint32_t TColorPanes::panelColor(EPanel p) const
{
    return panel(p)->color();
}

void TColorPanes::setPanelColor(EPanel p, uint32_t color)
{
    // The panel stores 24 bits, so compare without the top byte. An unchanged colour sends no
    // signal.
    if (panel(p)->color() == (color & 0xFFFFFF))
        return;
    panel(p)->setColor(color);
    Q_EMIT panelColorChanged(p);
}

void TColorPanes::build(int colorType)
{
    m_colorType = colorType;
    const QList<uint32_t> small = smallPaneSwatches(colorType);
    // The list may hold fewer than eight colours; the swatches past its end are hidden and set to
    // 0.
    for (int i = 0; i < 8; ++i) {
        m_small[i]->setVisible(i < small.size());
        m_small[i]->setColor(small.value(i));
    }
    for (int group = 0; group < kPaletteGroups; ++group) {
        for (int entry = 0; entry < kPaletteEntries; ++entry)
            m_paletteSwatches[paletteTag(group, entry)]->setColor(
                sg::paletteSwatch(colorType, group, entry));
    }
    m_smallPane->setVisible(!usesPalette(colorType));
    m_palette->setVisible(usesPalette(colorType));
    if (snapColor) {
        for (const EPanel p :
             {EPanel::SignFore, EPanel::SignBack, EPanel::FullFore, EPanel::FullBack})
            setPanelColor(p, snapColor(panelColor(p), colorType));
    }
}

void TColorPanes::swatchPressed(uint32_t color, Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const bool left = button == Qt::LeftButton;
    // Left picks the foreground and right the background. Types 0..3 feed the sign panels only
    // while an image window is active; otherwise the full-colour panels take the colour.
    if (m_colorType < 4 && activeIsImage && activeIsImage())
        setPanelColor(left ? EPanel::SignFore : EPanel::SignBack, color);
    else
        setPanelColor(left ? EPanel::FullFore : EPanel::FullBack, color);
}

} // namespace sg
