#pragma once

#include "base/errors.h"

#include <QStringList>

namespace sg {

// sgctl's exit status.
enum TExitCode : int {
    kExitOk = 0,
    // The sign or the link failed.
    kExitFailed = 1,
    // Bad usage or bad input: nothing was sent.
    kExitUsage = 2,
    // SIGINT: the link was aborted.
    kExitInterrupted = 130,
};

// A failure that ends sgctl: one line per message on stderr, then this exit status.
class TCliError : public Exception {
public:
    TCliError(int exitCode, const QString &message)
        : Exception(message), m_exitCode(exitCode), m_lines{message}
    {
    }
    TCliError(int exitCode, const QStringList &lines)
        : Exception(lines.join(u' ')), m_exitCode(exitCode), m_lines(lines)
    {
    }

    int exitCode() const { return m_exitCode; }
    const QStringList &lines() const { return m_lines; }

private:
    int m_exitCode;
    QStringList m_lines;
};

inline TCliError UsageError(const QString &message)
{
    return TCliError(kExitUsage, message);
}

} // namespace sg
