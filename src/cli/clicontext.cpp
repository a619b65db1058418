/*
 * Gives commands their connection, resolved once and then reused, and runs their jobs over it.
 */
#include "cli/clicommand.h"

#include "cli/jobrunner.h"
#include "signops/signjob.h"

#include <cstdio>

namespace sg {

const TConnection &TCliContext::Connection()
{
    // If resolving throws, nothing is stored and the next call tries again.
    if (!m_connection)
        m_connection = ResolveConnection();
    return *m_connection;
}

void TCliContext::RunJob(TSignJob &job)
{
    // The job must have its connection before the runner starts it.
    Connection().Prepare(job);
    Runner.Run(job, Bar);
}

void TCliContext::Print(const QString &text) const
{
    Print(text.toUtf8());
}

void TCliContext::Print(const QByteArray &utf8) const
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace sg
