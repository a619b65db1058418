/*
 * Loads and stores the settings for new pages and the text window's size and zoom. Loading checks
 * each number against a range or a list of allowed values and replaces a bad one with a fallback,
 * so a damaged store still gives usable settings. Saving writes values as they are, which leaves
 * the checking to the next load.
 */
#include "text/textwindowsettings.h"

#include "platform/settingsstore.h"
#include "text/snapcolor.h"

#include <initializer_list>

namespace sg {
namespace {

const QString kConfig = QStringLiteral("Config");
const QString kText = QStringLiteral("Text");

// A stored integer within low..high, else the fallback.
int boundedInt(const TSettingsStore &store, const QString &group, const QString &key, int low,
               int high, int fallback)
{
    // A value out of range is dropped, not moved to the nearest limit: a stored margin of 20 gives
    // the fallback, not 16. The fallback itself is not checked, so it may lie outside the range on
    // purpose.
    const int value = store.intValue(group, key, fallback);
    return value >= low && value <= high ? value : fallback;
}

uint8_t oneOf(const TSettingsStore &store, const QString &key, std::initializer_list<int> allowed,
              uint8_t fallback)
{
    // For settings whose valid values are a set of codes, where a range test could let through a
    // number between them.
    const int value = store.intValue(kConfig, key, fallback);
    for (const int a : allowed) {
        if (value == a)
            return uint8_t(value);
    }
    return fallback;
}

} // namespace

TSGPageSettings LoadNewPageSettings(const TSettingsStore &store, const TSGPageSettings &defaults,
                                    int colorType)
{
    TSGPageSettings s = defaults;
    const auto config = [&store](const char *key, int low, int high, int fallback) {
        return boundedInt(store, kConfig, QString::fromLatin1(key), low, high, fallback);
    };
    s.MarginLeft = config("MarginLeft", 0, 16, s.MarginLeft);
    s.MarginRight = config("MarginRight", 0, 16, s.MarginRight);
    s.MarginTop = config("MarginTop", 0, 16, s.MarginTop);
    s.MarginBottom = config("MarginBottom", 0, 16, s.MarginBottom);
    bool ok = false;
    // A missing or unreadable colour leaves ok false and keeps the default. Otherwise only the low
    // 24 bits are used, fitted to colorType by SnapColor.
    const uint32_t background =
        store.value(kConfig, QStringLiteral("BkgndColor"), QVariant()).toUInt(&ok);
    if (ok)
        s.BkgndColor = SnapColor(background & 0xFFFFFF, colorType);
    s.CharSpace = config("CharSpace", -8, 8, s.CharSpace);
    s.LineSpace = config("LineSpace", -8, 8, s.LineSpace);
    s.OffsetX = config("OffsetX", -8, 8, s.OffsetX);
    s.OffsetY = config("OffsetY", -8, 8, s.OffsetY);
    s.TabSize = config("TabSize", 8, kMaxPageSide, s.TabSize);
    s.HorzAlign = oneOf(store, QStringLiteral("HorzAlign"),
                        {haAuto, haLeft, haRight, haCenter, haScatter}, s.HorzAlign);
    s.VertAlign =
        oneOf(store, QStringLiteral("VertAlign"), {vaAuto, vaMiddle, vaTop, vaBottom}, s.VertAlign);
    s.WordWrap = store.boolValue(kConfig, QStringLiteral("WordWrap"), true);
    // The page takes the sign's size, stored under kMainKey, and falls back on the default sign
    // size rather than on the defaults passed in.
    s.PageWidth = boundedInt(store, kMainKey, QStringLiteral("SignWidth"), 8, kMaxPageSide,
                             kDefaultSignWidth);
    s.PageHeight = boundedInt(store, kMainKey, QStringLiteral("SignHeight"), 8, kMaxPageSide,
                              kDefaultSignHeight);
    return s;
}

// The text colour has its own argument and is only written here; LoadNewPageSettings does not read
// it.
void SaveNewPageSettings(TSettingsStore &store, const TSGPageSettings &s, int textColor)
{
    const auto put = [&store](const char *key, const QVariant &value) {
        store.setValue(kConfig, QString::fromLatin1(key), value);
    };
    put("MarginLeft", s.MarginLeft);
    put("MarginRight", s.MarginRight);
    put("MarginTop", s.MarginTop);
    put("MarginBottom", s.MarginBottom);
    put("BkgndColor", s.BkgndColor);
    put("TextColor", textColor);
    put("CharSpace", s.CharSpace);
    put("LineSpace", s.LineSpace);
    put("OffsetX", s.OffsetX);
    put("OffsetY", s.OffsetY);
    put("TabSize", s.TabSize);
    put("HorzAlign", s.HorzAlign);
    put("VertAlign", s.VertAlign);
    put("WordWrap", s.WordWrap);
    put("PageWidth", s.PageWidth);
    put("PageHeight", s.PageHeight);
}

TTextWindowState LoadTextWindowState(const TSettingsStore &store)
{
    TTextWindowState state;
    // The range starts at 1, so a width or height of 0 tells the caller that no usable size was
    // stored.
    state.Width = boundedInt(store, kText, QStringLiteral("Width"), 1, 1 << 15, 0);
    state.Height = boundedInt(store, kText, QStringLiteral("Height"), 1, 1 << 15, 0);
    state.Zoom = boundedInt(store, kText, QStringLiteral("Zoom"), 1, 1000, 100);
    return state;
}

void SaveTextWindowState(TSettingsStore &store, const TTextWindowState &state, bool normal)
{
    // When normal is false the size stored earlier stays as it was and only the zoom is updated.
    if (normal) {
        store.setValue(kText, QStringLiteral("Width"), state.Width);
        store.setValue(kText, QStringLiteral("Height"), state.Height);
    }
    store.setValue(kText, QStringLiteral("Zoom"), state.Zoom);
}

} // namespace sg
