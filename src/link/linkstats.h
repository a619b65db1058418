#pragma once

#include <atomic>
#include <cstdint>

namespace sg {

// Program-wide counters of received packets, shown by the About box. A packet counts when its
// sync text has been matched; it counts as an error until it passes its checksum.
struct TLinkStatistics {
    std::atomic<int32_t> ReceivedPacketCount{0};
    std::atomic<int32_t> ReceiveErrorCount{0};
    // The sign's own frame counters (sent, received), reported when an upload was last closed.
    std::atomic<uint32_t> SignFramesSent{0};
    std::atomic<uint32_t> SignFramesReceived{0};
};

TLinkStatistics &LinkStatistics();

} // namespace sg
