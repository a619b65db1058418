/*
 * Turns a link target into an unopened serial link with its timings, address and group set, and
 * refuses the other kinds by exception.
 */
#include "signops/createlink.h"

#include "base/errors.h"
#include "link/serialcomms.h"
#include "signops/linktarget.h"

namespace sg {
namespace {

// Being [[noreturn]], it lets the cases in CreateLink do without a break: control cannot run on
// from one into the next.
[[noreturn]] void NotAvailable(const QString &link)
{
    throw Exception(QStringLiteral("The %1 link is not available yet.").arg(link));
}

} // namespace

std::unique_ptr<TCommunication> CreateLink(const TLinkTarget &target, const TLinkTimings &timings)
{
    switch (target.Kind) {
    case TLinkTarget::TKind::Tcpip:
        NotAvailable(QStringLiteral("TCP/IP"));
    case TLinkTarget::TKind::Gprs:
        NotAvailable(QStringLiteral("GPRS"));
    case TLinkTarget::TKind::Jtag:
        NotAvailable(QStringLiteral("JTAG"));
    case TLinkTarget::TKind::Serial:
        break;
    }
    auto link = std::make_unique<TSerialComms>(target.Port, target.BaudRate);
    link->SetTimings(timings);
    link->SetAddress(target.Address);
    link->SetGroup(target.Group);
    return link;
}

} // namespace sg
