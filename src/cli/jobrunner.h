#pragma once

#include <atomic>

namespace sg {

class TJob;
class TJobThread;
class TProgressBar;

// Runs sgctl's jobs one at a time on a thread of their own while the calling thread's event
// loop waits, so that SIGINT, delivered through that loop, can cancel the job at once.
class TJobRunner {
public:
    // Runs job to its end with its progress on bar. Raises TCliError: the job's final
    // message, one line per failed sign of a group, or "User break." after an interrupt.
    void Run(TJob &job, TProgressBar &bar);
    // Cancels the running job (which aborts its link) and any job still to come.
    void Interrupt();
    bool Interrupted() const { return m_interrupted.load(); }
    // Raises the interrupt's TCliError once Interrupt has been called.
    void CheckInterrupted() const;

private:
    std::atomic<bool> m_interrupted{false};
    TJobThread *m_running = nullptr;
};

} // namespace sg
