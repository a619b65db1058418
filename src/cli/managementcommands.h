#pragma once

#include "cli/clicommand.h"

#include <QList>

namespace sg {

// The commands of the sign-management job: the file store (ls, get, put, mv, rm) and the
// sign's power, restart and clear memory.
QList<TCliCommand> ManagementCommands();

} // namespace sg
