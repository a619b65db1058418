#pragma once

#include <QStringList>

namespace sg {

// The serial ports of this machine as device paths ("/dev/ttyS0", "/dev/ttyUSB0", ...),
// sorted; asked afresh at each call, so adapters plugged in later appear.
QStringList MachineSerialPorts();

} // namespace sg
