#pragma once

#include <QRect>
#include <QSize>

namespace sg {

class TSettingsStore;

// The main window's place as kept under "Main".
struct TWindowGeometry {
    QRect normal;
    bool maximized = false;
    bool mdiChildMaximized = false;
};

// Size first ("Width", "Height", else defaultSize), then position ("Left", "Top"); when
// either is missing or unreadable the window is centred on screen, never at a negative
// coordinate.
TWindowGeometry loadWindowGeometry(const TSettingsStore &store, const QRect &screen,
                                   QSize defaultSize);
// "Maximized" and "MDIChildMaximized" always; the normal rectangle only when the window is
// in its normal state, so a maximised window keeps the size of an earlier exit.
void saveWindowGeometry(TSettingsStore &store, const TWindowGeometry &geometry, bool normalState);

} // namespace sg
