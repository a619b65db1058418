/*
 * Runs a job's calls directly on the calling thread, and throws EUserBreak instead when the job is
 * already cancelled.
 */
#include "shell/directjobhost.h"

#include "base/errors.h"
#include "shell/job.h"

namespace sg {

void TDirectJobHost::showProgress(const TJob &job)
{
    if (onProgress)
        onProgress(job);
}

void TDirectJobHost::callOnUiThread(TJob &job, const std::function<void()> &call)
{
    if (job.isCancelled())
        throw EUserBreak();
    call();
}

} // namespace sg
