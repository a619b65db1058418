#pragma once

#include <atomic>
#include <cstdint>

namespace sg {

// The two frame counters (sent and received) that the sign reported when the last upload was
// closed; the About box shows them. Program-wide and safe from any thread.
struct TFileCloseCounters {
    std::atomic<uint32_t> Sent{0};
    std::atomic<uint32_t> Received{0};
};

TFileCloseCounters &FileCloseCounters();

} // namespace sg
