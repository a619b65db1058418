#pragma once

#include "shell/jobhost.h"

#include <functional>

namespace sg {

// A job host without windows (sgctl, tests): calls run at once on the job's thread, and
// progress goes to an optional observer.
class TDirectJobHost : public JobHost {
public:
    std::function<void(const TJob &)> onProgress;

    void showProgress(const TJob &job) override;
    void closeProgress() override { m_closed = true; }
    void releaseJob() override { m_released = true; }
    void callOnUiThread(TJob &job, const std::function<void()> &call) override;

    bool closed() const { return m_closed; }
    bool released() const { return m_released; }

private:
    bool m_closed = false;
    bool m_released = false;
};

} // namespace sg
