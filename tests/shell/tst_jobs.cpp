/*
 * Checks that work handed from a job thread to another thread is run, fails or is cancelled
 * without leaving either side stuck. Calls go through runQueuedCall, which blocks the calling
 * thread until the context object's thread has run the call or the cancel flag is set. The tests
 * play the UI thread: some turn the event loop so that the call is served, others hold it back on
 * purpose and then cancel.
 */
#include "base/errors.h"
#include "shell/directjobhost.h"
#include "shell/jobthread.h"
#include "shell/queuedcall.h"
#include "support/testjob.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace sg;
using namespace sg::test;

namespace {

// Runs fn on a thread of its own and reports how it ended.
struct TWorker {
    std::unique_ptr<QThread> thread;
    // Written by the worker thread without a lock, so read it after the thread has finished.
    QString outcome;
    explicit TWorker(std::function<void()> fn)
        : thread(QThread::create([this, fn] {
              try {
                  fn();
                  outcome = "returned";
              } catch (const EUserBreak &) {
                  // Caught ahead of Exception so that a cancelled call is told apart from a failed
                  // one.
                  outcome = "user break";
              } catch (const Exception &e) {
                  outcome = e.message();
              }
          }))
    {
        // Started here and not in the initialiser list, because outcome is declared after thread
        // and would not be constructed yet. The lambda holds this, so the object must stay in
        // place while the thread runs.
        thread->start();
    }
};

} // namespace

class TestJobs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queuedCallRunsOnTheContextThread()
    {
        QObject context;
        TCancelFlag cancel;
        Qt::HANDLE ranOn = nullptr;
        TWorker worker(
            [&] { runQueuedCall(&context, cancel, [&] { ranOn = QThread::currentThreadId(); }); });
        // Waiting this way turns the event loop, and the queued call needs that to be delivered to
        // context.
        QTRY_VERIFY(worker.thread->isFinished());
        QCOMPARE(worker.outcome, QStringLiteral("returned"));
        QCOMPARE(ranOn, QThread::currentThreadId());
    }

    void queuedCallRaisesTheCallsFailure()
    {
        QObject context;
        TCancelFlag cancel;
        // The exception is thrown on the context's thread but has to surface in the worker, where
        // runQueuedCall was called.
        TWorker worker(
            [&] { runQueuedCall(&context, cancel, [] { throw Exception("Bad file format"); }); });
        QTRY_VERIFY(worker.thread->isFinished());
        QCOMPARE(worker.outcome, QStringLiteral("Bad file format"));
    }

    // The context thread never gets to the call (it is busy, as a UI thread waiting for the
    // job would be): cancelling must still end the wait, and the call must never run.
    void cancelDropsAWaitingCall()
    {
        QObject context;
        TCancelFlag cancel;
        bool ran = false;
        std::atomic<bool> queued = false;
        TWorker worker([&] {
            queued = true;
            runQueuedCall(&context, cancel, [&] { ran = true; });
        });
        // A plain spin, since a QTRY macro would process events and run the call. The flag is set
        // just before the call is queued, so cancel may come before or after that; both must end
        // in a user break.
        while (!queued)
            QThread::yieldCurrentThread();
        cancel.cancel();
        QVERIFY(worker.thread->wait(5000));
        QCOMPARE(worker.outcome, QStringLiteral("user break"));
        // Gives a call that was left in the queue its chance to run, so that ran staying false
        // proves something.
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    void failureBecomesTheFinalMessage()
    {
        TScriptedJob job([](TScriptedJob &j) {
            j.setState(TJob::StateProgress);
            throw ESgappException(ESgappException::Timeout);
        });
        TDirectJobHost host;
        int shown = 0;
        host.onProgress = [&](const TJob &) { ++shown; };
        job.run(host);
        QCOMPARE(job.Outcome(), TJob::EOutcome::Failed);
        QCOMPARE(job.State(), int(TJob::StateFinal));
        QCOMPARE(job.StatusText(), QStringLiteral("Communication timeout."));
        // One progress call is expected, although the job's state went to StateProgress and then
        // to StateFinal.
        QCOMPARE(shown, 1);
        QVERIFY(host.released());
    }

    void cancelEndsALinkWait()
    {
        // The wait is far longer than the five seconds allowed below, so finishing in time can
        // only come from the cancel.
        TScriptedJob job([](TScriptedJob &j) { j.link.wait(60000); });
        TDirectJobHost host;
        TJobThread thread(job, host);
        QSignalSpy finished(&thread, &TJobThread::finished);
        thread.start();
        QTRY_VERIFY(job.link.isWaiting());
        thread.cancel();
        QVERIFY(finished.wait(5000));
        QCOMPARE(job.Outcome(), TJob::EOutcome::Cancelled);
        // Unlike the failed job above, a cancelled one leaves the host unreleased.
        QVERIFY(!host.released());
    }

    void destroyingTheThreadCancelsAJobWaitingForTheUiThread()
    {
        QObject context;
        std::atomic<bool> queued = false;
        bool ran = false;
        TScriptedJob job([&](TScriptedJob &j) {
            queued = true;
            runQueuedCall(&context, j.cancelFlag(), [&] { ran = true; });
        });
        TDirectJobHost host;
        {
            // The inner scope makes the destructor run while job, host and context still exist; it
            // must cancel the job and wait for its body to end.
            TJobThread thread(job, host);
            thread.start();
            // This thread serves no events until the destructor has waited for the job.
            while (!queued)
                QThread::yieldCurrentThread();
        }
        QVERIFY(job.bodyEnded);
        QCOMPARE(job.Outcome(), TJob::EOutcome::Cancelled);
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }
};

QTEST_GUILESS_MAIN(TestJobs)
#include "tst_jobs.moc"
