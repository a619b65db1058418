/*
 * Keeps the recent-file list directly in the settings store, with no copy in memory, so each call
 * sees the stored state. Slots count from 1 in the store, while menu captions count from 0.
 */
#include "shell/recentfiles.h"

#include "platform/settingsstore.h"

#include <algorithm>

namespace sg {
namespace {
const QString kGroup = QStringLiteral("FileList");
const QString kCount = QStringLiteral("Count");
} // namespace

TRecentFiles::TRecentFiles(TSettingsStore &store) : m_store(store) {}

QString TRecentFiles::slotKey(int slot)
{
    return QStringLiteral("File%1").arg(slot, 2, 10, QLatin1Char('0'));
}

int TRecentFiles::count() const
{
    // A stored count outside the range is clamped, which bounds the loops over the slots.
    return std::clamp(m_store.intValue(kGroup, kCount, 0), 0, kMaxCount);
}

QStringList TRecentFiles::entries() const
{
    QStringList result;
    const int n = count();
    for (int slot = 1; slot <= n; ++slot)
        result << m_store.text(kGroup, slotKey(slot), QString());
    return result;
}

void TRecentFiles::add(const QString &path)
{
    int n = count();
    int slot = 0;
    for (int i = 1; i <= n && slot == 0; ++i) {
        if (m_store.text(kGroup, slotKey(i), QString()) == path)
            slot = i;
    }
    // A new path takes the slot after the last one, or slot 20 when the list is full, whose old
    // entry the shift then overwrites.
    if (slot == 0) {
        n = std::min(n + 1, kMaxCount);
        slot = n;
        m_store.setValue(kGroup, kCount, n);
    }
    // Runs downwards so that each entry is copied before its slot is overwritten. For a path found
    // in slot 3, slot 2 goes to 3 and 1 to 2; later slots stay.
    for (int i = slot; i > 1; --i)
        m_store.setValue(kGroup, slotKey(i), m_store.text(kGroup, slotKey(i - 1), QString()));
    m_store.setValue(kGroup, slotKey(1), path);
}

QString TRecentFiles::caption(int index, const QString &path)
{
    QString shown = path;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QLatin1Char('&') + QString::number(index) + QLatin1Char(' ') + shown;
}

} // namespace sg
