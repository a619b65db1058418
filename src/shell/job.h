#pragma once

#include "shell/cancelflag.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>

namespace sg {

class JobHost;

// A sign job: work that runs on its own thread while the progress window shows its fields.
// Cancelling is cooperative: the flag is tested at the job's loop heads (checkCancelled) and
// cancelHook() ends any wait in progress, a real job by calling Abort on its link.
class TJob {
public:
    // What the progress window shows.
    enum EState { StateConnecting = 0, StateProgress = 1, StateFinal = 2, StateStatus = 3 };
    enum class EOutcome { NotRun, Running, Done, Failed, Cancelled };

    explicit TJob(int kind);
    virtual ~TJob();
    TJob(const TJob &) = delete;
    TJob &operator=(const TJob &) = delete;

    int Kind() const { return m_kind; }
    int State() const { return m_state.load(); }
    QString StatusText() const;
    int ProgressPos() const { return m_progressPos.load(); }
    int ProgressMax() const { return m_progressMax.load(); }
    QString SignCaption() const;
    EOutcome Outcome() const { return m_outcome.load(); }

    // Runs the job on the calling thread. A failure that escapes execute() is shown as the
    // final message and the progress display is released, so it stays up with "Close".
    void run(JobHost &host);
    // From any thread.
    void cancel();
    bool isCancelled() const { return m_cancel.isCancelled(); }
    TCancelFlag &cancelFlag() { return m_cancel; }

protected:
    virtual void execute() = 0;
    // Called by cancel(), on the cancelling thread, after the flag is set.
    virtual void cancelHook() {}

    // Raises EUserBreak once the job is cancelled.
    void checkCancelled() const;
    JobHost &host() const { return *m_host; }

    void setState(int state) { m_state.store(state); }
    void setStatusText(const QString &text);
    void setProgress(int pos, int max);
    void setSignCaption(const QString &caption);
    // Shorthands for the host's calls.
    void showProgress();
    void callOnUiThread(const std::function<void()> &call);

private:
    const int m_kind;
    JobHost *m_host = nullptr;
    TCancelFlag m_cancel;
    std::atomic<int> m_state{StateConnecting};
    std::atomic<int> m_progressPos{0};
    std::atomic<int> m_progressMax{0};
    std::atomic<EOutcome> m_outcome{EOutcome::NotRun};
    mutable QMutex m_textMutex;
    QString m_statusText;
    QString m_signCaption;
};

} // namespace sg
