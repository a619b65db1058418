/*
 * Turns an address-book entry or the saved settings into the description of a link. An entry holds
 * its numbers as text, so they are parsed and range-checked here; the settings already hold
 * numbers, which are copied as they are. Both ways choose the transport from a text, with a serial
 * port as the fallback, and refuse unusable values by throwing, so no half-filled target is
 * returned.
 */
#include "signops/linktarget.h"

#include "base/errors.h"
#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/numbertext.h"
#include "signops/porttext.h"

namespace sg {
namespace {

[[noreturn]] void RefuseEntry(const TCommSign &sign, const QString &reason)
{
    throw Exception(sign.Describe() + QStringLiteral(": ") + reason);
}

// BoundedNumber gives -1 for a non-number and for a value above max. Callers pass a min of 0 or 1,
// so the single test against min catches these too: "70000" as a remote port becomes -1 and is
// refused.
int EntryNumber(const TCommSign &sign, const QString &text, int min, int max, const QString &what)
{
    const int value = BoundedNumber(text, max);
    if (value < min)
        RefuseEntry(sign, QStringLiteral("the %1 \"%2\" is not a number from %3 to %4.")
                              .arg(what, text)
                              .arg(min)
                              .arg(max));
    return value;
}

QString SerialPortName(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Device paths such as /dev/ttyS0 are case-sensitive and stay as typed, while "com3" becomes
    // "COM3".
    return trimmed.startsWith(u'/') ? trimmed : trimmed.toUpper();
}

} // namespace

TLinkTarget LinkTargetFor(const TCommSign &sign)
{
    TLinkTarget t;
    t.Address = EntryNumber(sign, sign.Address, 0, 255, QStringLiteral("address"));
    // The interface text is compared exactly, case included; whatever is neither of the two names
    // is treated as a serial port.
    if (sign.Interface == u"TCPIP") {
        t.Kind = TLinkTarget::TKind::Tcpip;
        t.Host = sign.Parameter1.trimmed();
        if (t.Host.isEmpty())
            RefuseEntry(sign, QStringLiteral("the remote host is empty."));
        t.RemotePort = EntryNumber(sign, sign.Parameter2, 1, 65535, QStringLiteral("remote port"));
    } else if (sign.Interface == u"GPRS") {
        t.Kind = TLinkTarget::TKind::Gprs;
        t.GPRSClient = sign.Parameter1.trimmed();
        // The second parameter is consulted only when the first is blank.
        if (t.GPRSClient.isEmpty())
            t.GPRSClient = sign.Parameter2.trimmed();
        if (t.GPRSClient.isEmpty())
            RefuseEntry(sign, QStringLiteral("both the DTU name and the DTU IP are empty."));
    } else {
        if (!IsUsableComPort(sign.Parameter1))
            RefuseEntry(sign,
                        QStringLiteral("the COM port \"%1\" cannot be used.").arg(sign.Parameter1));
        t.Port = SerialPortName(sign.Parameter1);
        t.BaudRate = EntryNumber(sign, sign.Parameter2, 1, 4000000, QStringLiteral("baud rate"));
    }
    return t;
}

TLinkTarget LinkTargetFor(const TCommSettings &settings)
{
    TLinkTarget t;
    // These fields are copied whatever the transport. Equality compares them all, so two serial
    // targets that differ only in the remote host are unequal.
    t.BaudRate = settings.BaudRate;
    t.Address = settings.SignAddress;
    t.Group = settings.SignGroup;
    t.Host = settings.RemoteHost.trimmed();
    t.RemotePort = settings.RemotePort;
    t.GPRSClient = settings.GPRSClient;
    // The upper-case copy serves only to recognise the transport names; the serial branch uses the
    // original text, so that a device path keeps its case.
    const QString port = settings.ComPort.trimmed().toUpper();
    if (port == u"TCPIP") {
        t.Kind = TLinkTarget::TKind::Tcpip;
        if (t.Host.isEmpty())
            throw Exception(
                QStringLiteral("The remote host of the communication settings is empty."));
    } else if (port == u"JTAG") {
        t.Kind = TLinkTarget::TKind::Jtag;
    } else if (port == u"GPRS") {
        t.Kind = TLinkTarget::TKind::Gprs;
    } else {
        if (!IsUsableComPort(settings.ComPort))
            throw Exception(QStringLiteral("The COM port \"%1\" of the communication settings "
                                           "cannot be used.")
                                .arg(settings.ComPort));
        t.Port = SerialPortName(settings.ComPort);
    }
    return t;
}

} // namespace sg
