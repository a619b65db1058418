#pragma once

#include "cli/argumentparser.h"
#include "cli/connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sg {

class TJobRunner;
class TProgressBar;
class TSignJob;

// What a command runs with.
struct TCliContext {
    TCliContext(TParsedArguments args, QStringList words, TJobRunner &runner, TProgressBar &bar,
                std::function<TConnection()> resolveConnection)
        : Args(std::move(args)), Words(std::move(words)), Runner(runner), Bar(bar),
          ResolveConnection(std::move(resolveConnection))
    {
    }

    TParsedArguments Args;
    // The command's arguments after its name.
    QStringList Words;
    TJobRunner &Runner;
    TProgressBar &Bar;
    // The connection of the options and the saved settings, resolved when first asked for.
    std::function<TConnection()> ResolveConnection;

    const TConnection &Connection();
    // Hands the job the connection and runs it to its end (see TJobRunner::Run).
    void RunJob(TSignJob &job);
    // Writes to stdout.
    void Print(const QString &text) const;
    void Print(const QByteArray &utf8) const;

private:
    std::optional<TConnection> m_connection;
};

// One command of sgctl: its name, what it takes, its help and what it does. A command
// raises TCliError to fail.
struct TCliCommand {
    QString Name;
    QString Arguments;
    QString Summary;
    QString Details;
    // Its own options (long names), beyond the program's.
    QStringList Options;
    int MinWords = 0;
    // -1: no limit.
    int MaxWords = 0;
    // It lays out text, which needs the desktop's fonts (an offscreen GUI application).
    bool NeedsFonts = false;
    std::function<void(TCliContext &)> Run;
};

} // namespace sg
