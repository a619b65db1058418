/*
 * Restores and stores the main window's rectangle and its two maximised flags through the settings
 * store. Loading settles the size before the position, because centring needs the final size.
 * Saving writes back the keys that loading reads, though the four rectangle keys depend on the
 * window's state.
 */
#include "shell/windowgeometry.h"

#include "platform/settingsstore.h"

#include <algorithm>
#include <optional>

namespace sg {
namespace {

const QString kGroup = QStringLiteral("Main");

// A missing key gives an invalid QVariant, whose toInt fails just as it does for non-numeric text,
// so both come back as nullopt while a stored 0 stays a real value.
std::optional<int> readInt(const TSettingsStore &store, const QString &key)
{
    bool ok = false;
    const int v = store.value(kGroup, key, QVariant()).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

TWindowGeometry loadWindowGeometry(const TSettingsStore &store, const QRect &screen,
                                   QSize defaultSize)
{
    TWindowGeometry g;
    const auto width = readInt(store, QStringLiteral("Width"));
    const auto height = readInt(store, QStringLiteral("Height"));
    QSize size = defaultSize;
    // Width and height count only as a pair: if one is missing, zero or negative, both come from
    // defaultSize.
    if (width && height && *width > 0 && *height > 0)
        size = QSize(*width, *height);

    const auto left = readInt(store, QStringLiteral("Left"));
    const auto top = readInt(store, QStringLiteral("Top"));
    QPoint pos;
    if (left && top) {
        pos = QPoint(*left, *top);
    } else {
        // On a screen 1920 wide starting at 0, a width of 800 gives left 560; a width of 2000
        // would give -40 and is held at the screen's left edge.
        pos = QPoint(std::max(screen.left(), screen.left() + (screen.width() - size.width()) / 2),
                     std::max(screen.top(), screen.top() + (screen.height() - size.height()) / 2));
        // A screen placed left of or above the primary one has negative coordinates, hence this
        // second limit. A stored position is used as it is.
        pos = QPoint(std::max(0, pos.x()), std::max(0, pos.y()));
    }
    g.normal = QRect(pos, size);
    g.maximized = store.boolValue(kGroup, QStringLiteral("Maximized"), false);
    g.mdiChildMaximized = store.boolValue(kGroup, QStringLiteral("MDIChildMaximized"), false);
    return g;
}

void saveWindowGeometry(TSettingsStore &store, const TWindowGeometry &geometry, bool normalState)
{
    store.setValue(kGroup, QStringLiteral("Maximized"), geometry.maximized);
    store.setValue(kGroup, QStringLiteral("MDIChildMaximized"), geometry.mdiChildMaximized);
    if (!normalState)
        return;
    store.setValue(kGroup, QStringLiteral("Left"), geometry.normal.left());
    store.setValue(kGroup, QStringLiteral("Top"), geometry.normal.top());
    store.setValue(kGroup, QStringLiteral("Width"), geometry.normal.width());
    store.setValue(kGroup, QStringLiteral("Height"), geometry.normal.height());
}

} // namespace sg
