#pragma once

#include <atomic>
#include <cstdint>

namespace sg {

// Program-wide counters of received packets, shown by the About box. A packet counts when its
// sync text has been matched; it counts as an error until it passes its checksum.
struct TLinkStatistics {
    std::atomic<int32_t> ReceivedPacketCount{0};
    std::atomic<int32_t> ReceiveErrorCount{0};
};

TLinkStatistics &LinkStatistics();

} // namespace sg
