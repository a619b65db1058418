#pragma once

#include "link/linktimings.h"

#include <memory>

namespace sg {

class TCommunication;
struct TLinkTarget;

// The link object for a target, not yet open: a serial link (RS232, RS485 with its address
// and group, or a modem line) on the target's port and speed. TCP/IP, GPRS and JTAG targets
// raise sg::Exception saying that their link is not available yet.
std::unique_ptr<TCommunication> CreateLink(const TLinkTarget &target,
                                           const TLinkTimings &timings = {});

} // namespace sg
