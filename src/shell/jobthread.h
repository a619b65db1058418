#pragma once

#include <QObject>

#include <memory>

class QThread;

namespace sg {

class JobHost;
class TJob;

// A job running on a thread of its own. Destroying it while the job runs cancels the job
// and waits for its thread; a cancelled job drops the calls it queued for this thread, so
// that wait cannot hang on them.
class TJobThread : public QObject {
    Q_OBJECT
public:
    TJobThread(TJob &job, JobHost &host, QObject *parent = nullptr);
    ~TJobThread() override;

    void start();
    void cancel();

Q_SIGNALS:
    // The job's thread has ended (delivered on this object's thread).
    void finished();

private:
    TJob &m_job;
    std::unique_ptr<QThread> m_thread;
};

} // namespace sg
