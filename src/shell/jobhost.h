#pragma once

#include <functional>

namespace sg {

class TJob;

// What a job may ask of whoever shows it: the progress window, or sgctl and the tests.
// Every call comes from the job's thread.
class JobHost {
public:
    virtual ~JobHost() = default;

    // Shows the job's fields (State, StatusText, progress, SignCaption); returns at once.
    virtual void showProgress(const TJob &job) = 0;
    // The job has finished its work and closes the progress display.
    virtual void closeProgress() = 0;
    // The job lets go of the progress display, which stays up with the last message.
    virtual void releaseJob() = 0;
    // Runs call where the windows live and returns when it has run; an exception of call
    // is raised here. Raises EUserBreak as soon as the job is cancelled while waiting.
    virtual void callOnUiThread(TJob &job, const std::function<void()> &call) = 0;
};

} // namespace sg
