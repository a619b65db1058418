/*
 * Asks Qt for the serial ports present now and returns their non-empty system locations without
 * duplicates, in string order.
 */
#include "signops/ui/serialportlist.h"

#include <QSerialPortInfo>

namespace sg {

QStringList MachineSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (!info.systemLocation().isEmpty())
            ports << info.systemLocation();
    }
    ports.removeDuplicates();
    ports.sort();
    return ports;
}

} // namespace sg
