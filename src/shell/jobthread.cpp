/*
 * Wraps a job's run() in a QThread and passes on its finished signal. The thread's function
 * captures job and host by reference, so both must outlive this object.
 */
#include "shell/jobthread.h"

#include "shell/job.h"

#include <QThread>

namespace sg {

TJobThread::TJobThread(TJob &job, JobHost &host, QObject *parent)
    : QObject(parent), m_job(job), m_thread(QThread::create([&job, &host] { job.run(host); }))
{
    m_thread->setObjectName(QStringLiteral("job"));
    connect(m_thread.get(), &QThread::finished, this, &TJobThread::finished, Qt::QueuedConnection);
}

TJobThread::~TJobThread()
{
    if (m_thread->isRunning()) {
        m_job.cancel();
        m_thread->wait();
    }
}

void TJobThread::start()
{
    m_thread->start();
}

void TJobThread::cancel()
{
    m_job.cancel();
}

} // namespace sg
