#pragma once

#include <QString>

namespace sg {

class TSettingsStore;

// The device behind a port name as the user typed it: a name beginning with "/" is a device
// path and is kept as it is; "COMn" is the device that the settings' [Ports] group names
// for it, else /dev/ttyS(n-1). Anything else has no device: the result is empty.
QString DevicePathForPort(const QString &portName, const TSettingsStore &settings);

} // namespace sg
