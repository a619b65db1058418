#pragma once

#include <functional>

class QObject;

namespace sg {

class TCancelFlag;

// Runs call on the thread of context and waits for it without ever blocking that thread.
// When cancel is set while the call still waits in context's queue, the call is dropped
// and EUserBreak raised at once; a call already running is waited for, then EUserBreak is
// raised. An exception of call is raised here.
void runQueuedCall(QObject *context, TCancelFlag &cancel, const std::function<void()> &call);

} // namespace sg
