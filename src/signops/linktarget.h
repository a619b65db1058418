#pragma once

#include <QString>

namespace sg {

struct TCommSign;
struct TCommSettings;

// Which transport a link uses and where it leads: what CreateLink turns into a link object.
struct TLinkTarget {
    enum class TKind { Serial, Tcpip, Gprs, Jtag };

    TKind Kind = TKind::Serial;
    QString Port = QStringLiteral("COM1");
    int BaudRate = 9600;
    int Address = 1;
    int Group = 0;
    QString Host;
    int RemotePort = 5005;
    QString GPRSClient;

    friend bool operator==(const TLinkTarget &, const TLinkTarget &) = default;
};

// The target of an address-book entry. Its Group stays 0: the book's group is a name for
// choosing signs, not the bus group. An entry whose address, port, speed, host or client
// cannot be used raises sg::Exception naming the entry.
TLinkTarget LinkTargetFor(const TCommSign &sign);

// The target of the saved settings (one sign, or every sign at address 0). A port text that
// no link can open, or an empty host, raises sg::Exception.
TLinkTarget LinkTargetFor(const TCommSettings &settings);

} // namespace sg
