#pragma once

#include <chrono>

namespace sg::sim {

// A point on the simulator's monotonic time line (nanoseconds since an arbitrary start).
// Passed in explicitly everywhere so that tests can drive time without waiting.
using TSimTime = std::chrono::nanoseconds;

} // namespace sg::sim
