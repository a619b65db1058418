#pragma once

#include <QList>
#include <QString>

namespace sg {

// One sign of the address book. What the parameters mean depends on the interface:
// serial interfaces and "MODEM": COM port, baud rate, phone number (MODEM only);
// "TCPIP": remote host, remote port; "GPRS": DTU name, DTU IP, phone number.
struct TCommSign {
    QString Address;
    QString Name;
    QString Location;
    QString Group;
    QString Interface;
    QString Parameter1;
    QString Parameter2;
    QString Parameter3;

    bool IsModem() const { return Interface == u"MODEM"; }
    // How messages name this entry: its name, address and group.
    QString Describe() const;

    friend bool operator==(const TCommSign &, const TCommSign &) = default;
};

using TCommSignList = QList<TCommSign>;

inline const QString kAllGroups = QStringLiteral("All");

} // namespace sg
