#pragma once

namespace sg {

class TSettingsStore;

// Normalises a protocol level: 0, 1 and 3 stand, anything else counts as 3.
int NormalProtocolLevel(int level);

// The level a link opens with: the stored "Protocol" when the stored "SoftwareVersion" is
// this program's version, else 3.
int StoredProtocolLevel(const TSettingsStore &settings);

} // namespace sg
