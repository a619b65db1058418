#pragma once

#include "cli/argumentparser.h"
#include "cli/clicommand.h"

#include <QList>
#include <QString>

namespace sg {

// Every command of sgctl, in the order the help lists them.
const QList<TCliCommand> &CliCommands();
const TCliCommand *FindCliCommand(const QString &name);

// The program's options and every command's own.
QList<TOptionSpec> CliOptionSpecs();
// Raises TCliError (usage) for an option that belongs to another command, or arguments the
// command does not take.
void CheckCommandUse(const TCliCommand &command, const TParsedArguments &args,
                     const QStringList &words);

QString ProgramHelp();
QString CommandHelp(const TCliCommand &command);
QString VersionText();

} // namespace sg
