/*
 * Checks the rules for the one link the program shares. Acquire waits for the slot and returns a
 * lease, Set puts a link into it, and the end of the lease frees the link unless a modem is marked
 * as connected. Cancelling a job has to end its wait for the slot or abort the link it holds.
 * CurrentLink and the modem state are shared by the whole process, so each test must leave both
 * empty for the next.
 */
#include "base/errors.h"
#include "link/currentlink.h"
#include "link/fakelink.h"
#include "link/modemstate.h"
#include "shell/directjobhost.h"
#include "shell/linkjob.h"

#include <QDateTime>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using namespace sg;
using namespace sg::test;

namespace {

// A link that tells when it is gone.
class TTrackedLink : public TFakeLink {
public:
    explicit TTrackedLink(std::atomic<bool> &gone) : TFakeLink(3), m_gone(gone) {}
    ~TTrackedLink() override { m_gone = true; }

private:
    // A reference, so the flag has to outlive the link. Tests declare it before the lease or job
    // that owns the link.
    std::atomic<bool> &m_gone;
};

// A link job whose work is given as a function.
class TLinkScript : public TLinkJob {
public:
    using Body = std::function<void(TLinkScript &)>;
    // The using lines below let the body, which is a function outside the class, call acquireLink
    // and openLink on the job it is given.
    explicit TLinkScript(Body body) : TLinkJob(0), m_body(std::move(body)) {}

    using TLinkJob::acquireLink;
    using TLinkJob::openLink;

protected:
    void execute() override { m_body(*this); }

private:
    Body m_body;
};

// Runs a job on a thread of its own.
struct TJobRunner {
    TDirectJobHost host;
    std::unique_ptr<QThread> thread;
    explicit TJobRunner(TJob &job) : thread(QThread::create([this, &job] { job.run(host); }))
    {
        thread->start();
    }
    // Waits for the job before the members go, because a QThread must not be destroyed while it
    // runs and the job still uses host.
    ~TJobRunner() { thread->wait(); }
};

// For Acquire calls that are not to be cancelled: the wait goes on until the slot is free.
const auto never = [] { return false; };

} // namespace

class TestCurrentLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so a lease or link left
    // behind is reported with the test that left it.
    void cleanup()
    {
        ClearModemConnected();
        QVERIFY(!CurrentLink().Held());
        QVERIFY(!CurrentLink().Exists());
    }

    void aLinkIsFreedOnEveryPath_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("work done") << false;
        QTest::newRow("work failed") << true;
    }
    void aLinkIsFreedOnEveryPath()
    {
        QFETCH(bool, fails);
        std::atomic<bool> gone = false;
        try {
            TCurrentLink::TLease lease = CurrentLink().Acquire(never);
            QVERIFY(!lease.Link());
            lease.Set(std::make_unique<TTrackedLink>(gone));
            QVERIFY(CurrentLink().Exists());
            // Leaves the block by exception, so the lease is released by stack unwinding. In the
            // other row it is released at the closing brace, with the same result expected.
            if (fails)
                throw ESgappException(ESgappException::Timeout);
        } catch (const ESgappException &) {
        }
        QVERIFY(gone);
        QVERIFY(!CurrentLink().Exists());
        QVERIFY(!CurrentLink().Held());
    }

    // The first link must be destroyed before the slot is handed on. If the slot were given up
    // first, two links could exist for a moment, and the second thread would find firstGone still
    // false.
    void aSecondHolderComesInOnlyOnceTheFirstLinkIsGone()
    {
        std::atomic<bool> firstGone = false;
        std::atomic<bool> secondStarted = false;
        std::atomic<bool> firstGoneWhenSecondCameIn = false;
        std::unique_ptr<QThread> second;
        {
            TCurrentLink::TLease first = CurrentLink().Acquire(never);
            first.Set(std::make_unique<TTrackedLink>(firstGone));
            second.reset(QThread::create([&] {
                secondStarted = true;
                TCurrentLink::TLease lease = CurrentLink().Acquire(never);
                firstGoneWhenSecondCameIn = firstGone.load();
            }));
            second->start();
            QTRY_VERIFY(secondStarted);
            // Gives the second holder time to block; the check below holds however long.
            QTest::qWait(20);
            QVERIFY(!second->isFinished());
        }
        QVERIFY(second->wait(5000));
        QVERIFY(firstGoneWhenSecondCameIn);
    }

    void cancelEndsTheWaitForTheLinkAtOnce()
    {
        TCurrentLink::TLease other = CurrentLink().Acquire(never);
        std::atomic<bool> waiting = false;
        std::atomic<bool> gotIt = false;
        TLinkScript job([&](TLinkScript &j) {
            // Set before the call that blocks, so the cancel may arrive shortly before the wait or
            // during it. Either way acquireLink must not return a lease, and gotIt stays false.
            waiting = true;
            TCurrentLink::TLease lease = j.acquireLink();
            gotIt = true;
        });
        {
            TJobRunner runner(job);
            QTRY_VERIFY(waiting);
            job.cancel();
            QVERIFY(runner.thread->wait(5000));
        }
        QCOMPARE(job.Outcome(), TJob::EOutcome::Cancelled);
        QVERIFY(!gotIt);
        // The cancelled job must not have disturbed the lease that this test still holds.
        QVERIFY(CurrentLink().Held());
    }

    void cancelAbortsTheLinkItsJobHolds()
    {
        std::atomic<bool> gone = false;
        std::atomic<TCommunication *> held = nullptr;
        std::atomic<bool> release = false;
        TLinkScript job([&](TLinkScript &j) {
            TCurrentLink::TLease lease = j.acquireLink();
            TCommunication &link = lease.Set(std::make_unique<TTrackedLink>(gone));
            j.openLink(link, false);
            // Published after openLink, because opening clears an earlier abort and the checks
            // below need one that lasts.
            held = &link;
            // Keeps the lease, and with it the link, alive while the test looks at it through the
            // raw pointer. After release is set, that pointer must not be used.
            while (!release)
                QThread::yieldCurrentThread();
        });
        {
            TJobRunner runner(job);
            QTRY_VERIFY(held.load());
            // Only the holder's cancel reaches the link.
            CurrentLink().AbortHeldBy(this);
            QVERIFY(!held.load()->Aborted());
            job.cancel();
            QVERIFY(held.load()->Aborted());
            release = true;
        }
        // The body returned normally, yet the outcome is Cancelled because cancel was called while
        // it ran.
        QCOMPARE(job.Outcome(), TJob::EOutcome::Cancelled);
        QVERIFY(gone);
    }

    // The job cancels itself between getting the slot and setting the link, which makes the timing
    // exact without a second thread. openLink has to look at the job's own cancelled state, as no
    // abort reached the link. opened stays false, and the lease frees the link on the way out.
    void aCancelWhileTheLinkIsMadeStillEndsTheJob()
    {
        std::atomic<bool> gone = false;
        bool opened = false;
        TLinkScript job([&](TLinkScript &j) {
            TCurrentLink::TLease lease = j.acquireLink();
            // The cancel comes before there is a link to abort; opening forgets the abort.
            j.cancel();
            j.openLink(lease.Set(std::make_unique<TTrackedLink>(gone)), false);
            opened = true;
        });
        TDirectJobHost host;
        job.run(host);
        QCOMPARE(job.Outcome(), TJob::EOutcome::Cancelled);
        QVERIFY(!opened);
        QVERIFY(gone);
    }

    // While the modem is marked as connected, the end of a lease gives up the slot but keeps the
    // link, and the next lease finds the same object with its address still 7. Once the mark is
    // cleared during a lease, the end of that lease frees the link.
    void aConnectedModemLinkStaysForTheNextJob()
    {
        std::atomic<bool> gone = false;
        TCommunication *modemLink = nullptr;
        {
            TCurrentLink::TLease lease = CurrentLink().Acquire(never);
            modemLink = &lease.Set(std::make_unique<TTrackedLink>(gone));
            modemLink->Open(false);
            SetModemConnected(QDateTime::currentDateTime());
        }
        QVERIFY(!gone);
        QVERIFY(CurrentLink().Exists());
        QVERIFY(!CurrentLink().Held());
        QVERIFY(CurrentLink().WithIdleLink([](TCommunication &link) { link.SetAddress(7); }));
        {
            TCurrentLink::TLease lease = CurrentLink().Acquire(never);
            QCOMPARE(lease.Link(), modemLink);
            QCOMPARE(lease.Link()->Address(), 7);
            // WithIdleLink returns false while a lease is out, so a link in use is not touched
            // from outside.
            QVERIFY(!CurrentLink().WithIdleLink([](TCommunication &) {}));
        }
        QVERIFY(!gone);
        {
            TCurrentLink::TLease lease = CurrentLink().Acquire(never);
            ClearModemConnected();
        }
        QVERIFY(gone);
    }
};

QTEST_GUILESS_MAIN(TestCurrentLink)
#include "tst_currentlink.moc"
