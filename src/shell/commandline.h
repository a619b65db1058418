#pragma once

#include <QString>
#include <QStringList>

namespace sg {

// What the program was asked to do by its arguments.
struct TCommandLine {
    enum class EAction { Run, Register, Unregister };
    EAction action = EAction::Run;
    // The first argument that is not a switch; empty when none.
    QString file;
};

// Arguments after the program name. "-word" is a switch compared without regard to case;
// after "/" only the words "register" and "unreg" are switches, since on this platform a
// leading "/" usually starts a file path. The first "register" or "unreg" decides; other
// switches are ignored.
TCommandLine parseCommandLine(const QStringList &arguments);

} // namespace sg
