#pragma once

#include "text/pagesettings.h"

namespace sg {

class TSettingsStore;

// The page size of new text windows when the sign's size is not stored.
inline constexpr int kDefaultSignWidth = 128;
inline constexpr int kDefaultSignHeight = 32;

// The page settings a new text window starts with: defaults, then each "Config" value that
// is present and within what the page setup dialog allows (the background snapped to the
// sign's colours), the page size from the sign's size "SignWidth" and "SignHeight".
TSGPageSettings LoadNewPageSettings(const TSettingsStore &store, const TSGPageSettings &defaults,
                                    int colorType);
// Keeps the settings under "Config" as the defaults of new windows; textColor is the colour
// kind of the next typed text.
void SaveNewPageSettings(TSettingsStore &store, const TSGPageSettings &settings, int textColor);

// The text window's own place under "Text".
struct TTextWindowState {
    int Width = 0; // 0: not stored
    int Height = 0;
    int Zoom = 100;
};
TTextWindowState LoadTextWindowState(const TSettingsStore &store);
// Size only when the window is in its normal state.
void SaveTextWindowState(TSettingsStore &store, const TTextWindowState &state, bool normal);

} // namespace sg
