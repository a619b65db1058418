#pragma once

#include "cli/clicommand.h"

#include <QList>

namespace sg {

// The commands of the send job: sending a text message (send, quick-send), setting the clock
// (time) and the sign's reads (info, snapshot).
QList<TCliCommand> SendCommands();

} // namespace sg
