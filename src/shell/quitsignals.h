#pragma once

#include <functional>

namespace sg {

// SIGINT and SIGTERM end the program through quit, run by the event loop of the calling
// thread, so that it closes as if its window were closed. Call once.
void installQuitSignals(std::function<void()> quit);

} // namespace sg
