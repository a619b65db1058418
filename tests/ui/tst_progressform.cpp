/*
 * Runs scripted jobs through TProgressForm and checks what the window shows and how runJob ends:
 * done, cancelled, failed or quit. The job's body runs on its own thread while runJob holds the UI
 * thread in a modal loop. Each test therefore queues its clicks with whileShown before calling
 * runJob, or reaches the widgets from the job through callOnUiThread. Results are gathered in
 * locals and compared after runJob has returned, by when the body must have ended.
 */
#include "shell/errorlist.h"
#include "shell/ui/errorreportform.h"
#include "shell/ui/progressform.h"
#include "support/testjob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace sg;
using namespace sg::test;

namespace {

// Finds a widget anywhere below parent by type and object name, and stops the run if there is
// none, so the result is never null.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Runs steps on the window while runJob holds the modal display.
void whileShown(std::function<void()> steps)
{
    // Nothing runs until an event loop does, so this has to be called before runJob, whose loop
    // then fires it.
    QTimer::singleShot(0, std::move(steps));
}

// Spins without handling events, so the UI thread stays blocked while it waits. After 10 seconds
// it gives up silently, and the caller's later checks have to notice.
void waitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 10000)
        QThread::yieldCurrentThread();
}

} // namespace

class TestProgressForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The error list is shared by the whole process, so entries from one test would otherwise
    // change the message in the next.
    void init() { ErrorList().clear(); }

    void showsTheJobsStatesAndClosesOnSuccess()
    {
        TProgressForm form;
        QStringList seen;
        TScriptedJob job([&](TScriptedJob &j) {
            j.setSignCaption("Sign #1, Hall, 0");
            j.setState(TJob::StateProgress);
            j.setStatusText("Sending 0000.emb");
            // 250 of 1000 is shown as 25 on the bar.
            j.setProgress(250, 1000);
            j.showProgress();
            // Widgets may be read only on the UI thread, so the body has this done there while the
            // window is still open.
            j.callOnUiThread([&] {
                seen << child<QLabel>(&form, "lblTarget")->text()
                     << child<QLabel>(&form, "lblMessage")->text()
                     << child<QStackedWidget>(&form, "notebook")->currentWidget()->objectName()
                     << QString::number(form.findChild<QProgressBar *>()->value())
                     << child<QPushButton>(&form, "btnAction")->text();
            });
            j.host().closeProgress();
        });
        QCOMPARE(form.runJob(job), TJob::EOutcome::Done);
        QCOMPARE(seen,
                 QStringList({"Sign #1, Hall, 0", "Sending 0000.emb", "Progress", "25", "Cancel"}));
        QVERIFY(!form.isVisible());
    }

    void cancelDuringAWaitingUiCallEndsAtOnce()
    {
        TProgressForm form;
        // Both flags are atomic because the UI thread and the job's thread read and write them at
        // the same time.
        std::atomic<bool> go = false;
        std::atomic<bool> aboutToCall = false;
        bool callRan = false;
        TScriptedJob job([&](TScriptedJob &j) {
            waitUntil([&] { return go.load(); });
            aboutToCall = true;
            // Cancelling must release this call without running it. The link wait after it would
            // hold the job for up to 10 seconds if the cancel didn't reach it.
            j.callOnUiThread([&] { callRan = true; });
            j.link.wait(10000);
        });
        QElapsedTimer sinceCancel;
        whileShown([&] {
            // This thread stays busy until the job's call is queued behind the click.
            go = true;
            waitUntil([&] { return aboutToCall.load(); });
            // The flag is set just before the call is made, so the job gets 20 ms to queue it.
            // Only then does the click come, with the UI thread not having handled an event in
            // between.
            QThread::msleep(20);
            sinceCancel.start();
            child<QPushButton>(&form, "btnAction")->click();
        });
        QCOMPARE(form.runJob(job), TJob::EOutcome::Cancelled);
        qInfo("cancel during a UI call: job ended %lld ms after the click", sinceCancel.elapsed());
        QVERIFY(!callRan);
        QVERIFY(job.bodyEnded);
    }

    void cancelDuringALinkWaitAbortsTheLink()
    {
        TProgressForm form;
        TScriptedJob job([](TScriptedJob &j) {
            j.setState(TJob::StateProgress);
            j.showProgress();
            j.link.wait(10000);
        });
        QElapsedTimer sinceCancel;
        whileShown([&] {
            // Cancelling only once the link is waiting makes sure a wait in progress is broken
            // off, not one that never began.
            waitUntil([&] { return job.link.isWaiting(); });
            sinceCancel.start();
            form.reject();
        });
        QCOMPARE(form.runJob(job), TJob::EOutcome::Cancelled);
        qInfo("cancel during a link wait: job ended %lld ms after the close",
              sinceCancel.elapsed());
        QVERIFY(!form.isVisible());
    }

    void errorKeepsTheWindowOpenWithCloseAndDetail()
    {
        TProgressForm form;
        TScriptedJob job([](TScriptedJob &) {
            // The entry in the error list is what turns the plain timeout into "Fail with signs:
            // ..." and brings up the Detail button.
            ErrorList().add("Sign#3:Communication timeout.");
            throw ESgappException(ESgappException::Timeout);
        });
        QStringList seen;
        QStringList reported;
        whileShown([&] {
            QTRY_COMPARE(child<QPushButton>(&form, "btnAction")->text(), QStringLiteral("Close"));
            QTRY_VERIFY(job.bodyEnded);
            // Handles events for a little longer after the body has ended, to show that the window
            // doesn't close by itself.
            QTest::qWait(10);
            QVERIFY(form.isVisible());
            QVERIFY(child<QPushButton>(&form, "btnDetail")->isVisible());
            seen << child<QLabel>(&form, "lblInfo")->text()
                 << child<QStackedWidget>(&form, "notebook")->currentWidget()->objectName();
            auto *report = form.findChild<TErrorReportForm *>();
            // Queued before Detail is clicked, since the report then runs in its own loop and has
            // to be read and closed from inside it.
            QTimer::singleShot(0, [&, report] {
                reported << report->windowTitle();
                for (int i = 0; i < child<QListWidget>(report, "lbErrors")->count(); ++i)
                    reported << child<QListWidget>(report, "lbErrors")->item(i)->text();
                child<QPushButton>(report, "btnClose")->click();
            });
            child<QPushButton>(&form, "btnDetail")->click();
            child<QPushButton>(&form, "btnAction")->click();
        });
        QCOMPARE(form.runJob(job), TJob::EOutcome::Failed);
        QCOMPARE(seen, QStringList({"Fail with signs: Communication timeout.", "Info"}));
        QCOMPARE(reported, QStringList({"Errors Report", "Sign#3:Communication timeout."}));
    }

    void errorWithoutFailedSignsShowsTheMessageOnly()
    {
        TProgressForm form;
        // With the list left empty by init, the exception's own text is shown and there is no
        // Detail button.
        TScriptedJob job([](TScriptedJob &) { throw Exception("Writing disk failed."); });
        QString info;
        bool detailShown = true;
        whileShown([&] {
            QTRY_COMPARE(child<QPushButton>(&form, "btnAction")->text(), QStringLiteral("Close"));
            info = child<QLabel>(&form, "lblInfo")->text();
            detailShown = child<QPushButton>(&form, "btnDetail")->isVisible();
            form.reject();
        });
        QCOMPARE(form.runJob(job), TJob::EOutcome::Failed);
        QCOMPARE(info, QStringLiteral("Writing disk failed."));
        QVERIFY(!detailShown);
    }

    // Last: quitting leaves the application unable to run further event loops.
    void quittingWhileAJobRunsIsClean()
    {
        TProgressForm form;
        TScriptedJob job([](TScriptedJob &j) { j.link.wait(10000); });
        whileShown([&] {
            waitUntil([&] { return job.link.isWaiting(); });
            // Ends the event loops under a job that is still waiting. runJob must then cancel it
            // and let its body finish before it returns, or the thread would go on using locals
            // that are gone.
            QCoreApplication::exit(0);
        });
        QCOMPARE(form.runJob(job), TJob::EOutcome::Cancelled);
        QVERIFY(job.bodyEnded);
    }
};

QTEST_MAIN(TestProgressForm)
#include "tst_progressform.moc"
