#pragma once

#include <QString>

namespace sg {

// The private folder of the program's local sockets and instance lock:
// $XDG_RUNTIME_DIR/sgcenter, or <temp>/sgcenter-<uid> without a runtime folder. Created mode
// 0700; refused (empty result) unless it is a real folder owned by this user and closed to
// everybody else, so no other user can plant or reach a socket there.
QString instanceFolder();

// The socket of the instance with that handle (its process id).
QString instanceSocketPath(const QString &folder, qint64 handle);

// This process's handle, as the help program and other instances address it.
qint64 ownHandle();

} // namespace sg
