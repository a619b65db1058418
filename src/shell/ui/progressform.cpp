/*
 * Runs a job on its own thread while a modal dialog shows its state and offers Cancel or Close.
 * runJob resets the dialog, starts the thread and sits in exec(); the job's display calls come in
 * through THost, which posts them to the window's event loop, where showJob turns the state into
 * texts, page and button. m_running ties the two sides together: it points to the job while the
 * dialog still depends on it, and whichever of cancel, close, release or thread end clears it
 * first settles whether and how the dialog closes.
 */
#include "shell/ui/progressform.h"

#include "shell/errorlist.h"
#include "shell/jobhost.h"
#include "shell/jobthread.h"
#include "shell/queuedcall.h"
#include "shell/ui/errorreportform.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sg {

// One run of a job; posted displays check it so that nothing reaches a job that is gone.
struct TProgressForm::TRun {
    TJob *job = nullptr;
    // Read and written on the window's thread alone, so a plain bool is enough.
    bool active = true;
};

// The job's side: every call arrives on the job's thread and is posted to the window.
class TProgressForm::THost : public JobHost {
public:
    THost(TProgressForm *form, std::shared_ptr<TRun> run) : m_form(form), m_run(std::move(run)) {}

    void showProgress(const TJob &) override
    {
        // The state is read when the posted call runs, not when it was posted, so calls close
        // together may show the same newer state.
        post([](TProgressForm *form, TJob &job) {
            if (!job.isCancelled())
                form->showJob(job);
        });
    }
    void closeProgress() override
    {
        post([](TProgressForm *form, TJob &job) {
            // No match means that the user has cancelled or the job was released, and the dialog's
            // result must stay as it is.
            if (form->m_running == &job) {
                form->m_running = nullptr;
                form->accept();
            }
        });
    }
    void releaseJob() override
    {
        // Leaves the dialog open but unties it from the job: the button then just closes it and
        // cancels nothing.
        post([](TProgressForm *form, TJob &job) {
            if (form->m_running == &job)
                form->m_running = nullptr;
        });
    }
    void callOnUiThread(TJob &job, const std::function<void()> &call) override
    {
        runQueuedCall(m_form, job.cancelFlag(), call);
    }

private:
    template <typename F> void post(F f)
    {
        // The job's thread goes on without waiting for the display. The lambda holds its own share
        // of the run, so active can still be checked after runJob has returned.
        QMetaObject::invokeMethod(
            m_form,
            [form = m_form, run = m_run, f] {
                if (run->active)
                    f(form, *run->job);
            },
            Qt::QueuedConnection);
    }

    TProgressForm *m_form;
    std::shared_ptr<TRun> m_run;
};

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent), m_target(new QLabel(this)), m_message(new QLabel(this)),
      m_notebook(new QStackedWidget(this)), m_info(new QLabel),
      m_detail(new QPushButton(QStringLiteral("Detail..."))), m_bar(new QProgressBar),
      m_button(new QPushButton(QStringLiteral("Cancel"), this)),
      m_errorReport(new TErrorReportForm(ErrorList(), this))
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(true);
    m_target->setObjectName(QStringLiteral("lblTarget"));
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_notebook->setObjectName(QStringLiteral("notebook"));
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("btnDetail"));
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->setRange(0, 100);
    m_button->setObjectName(QStringLiteral("btnAction"));

    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("Info"));
    auto *infoLayout = new QHBoxLayout(info);
    infoLayout->addWidget(m_info, 1);
    infoLayout->addWidget(m_detail);
    auto *progress = new QWidget;
    progress->setObjectName(QStringLiteral("Progress"));
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(m_bar);
    // The order fixes the page numbers used below: 0 is the text page, 1 the bar.
    m_notebook->addWidget(info);
    m_notebook->addWidget(progress);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_target);
    layout->addWidget(m_message);
    layout->addWidget(m_notebook);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    setMinimumWidth(380);

    connect(m_button, &QPushButton::clicked, this, &TProgressForm::closeRequested);
    connect(m_detail, &QPushButton::clicked, this, &TProgressForm::showDetail);
}

TProgressForm::~TProgressForm() = default;

// The form is reused from job to job, so whatever the last run left on it is reset here.
void TProgressForm::prepare()
{
    m_detail->hide();
    setWindowTitle(QStringLiteral("Progress"));
    m_info->clear();
    m_target->clear();
    m_message->setText(QStringLiteral("Connecting..."));
    m_notebook->setCurrentIndex(0);
    m_button->setText(QStringLiteral("Cancel"));
    m_bar->setValue(0);
}

TJob::EOutcome TProgressForm::runJob(TJob &job)
{
    prepare();
    auto run = std::make_shared<TRun>();
    run->job = &job;
    m_run = run;
    THost host(this, run);
    bool threadEnded = false;
    {
        // The inner block destroys the thread before the run is marked inactive and before the
        // host it uses goes out of scope.
        TJobThread thread(job, host);
        connect(&thread, &TJobThread::finished, this, [this, &job, &threadEnded] {
            threadEnded = true;
            jobEnded(job);
        });
        // Must be set before exec() starts handling posted calls, because they compare their job
        // with it.
        m_running = &job;
        thread.start();
        exec();
        m_running = nullptr;
        if (!threadEnded) {
            QEventLoop loop;
            connect(&thread, &TJobThread::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Left without the thread's end only when the program quits: the thread is then
        // cancelled and waited for; a cancelled job no longer waits on this thread.
    }
    // Displays still in the queue now skip the job, which the caller may destroy after the return.
    run->active = false;
    return job.Outcome();
}

void TProgressForm::showJob(const TJob &job)
{
    m_target->setText(job.SignCaption());
    switch (job.State()) {
    case TJob::StateConnecting:
        setWindowTitle(QStringLiteral("Progress"));
        m_message->setText(QStringLiteral("Connecting..."));
        m_notebook->setCurrentIndex(0);
        m_button->setText(QStringLiteral("Cancel"));
        break;
    case TJob::StateProgress: {
        m_message->setText(job.StatusText());
        m_notebook->setCurrentIndex(1);
        // A maximum of 0 makes the position count as a percentage. Otherwise 50 of 200 gives 25,
        // and 250 of 200 gives 125, cut to 100. The 64-bit type keeps the multiplication by 100
        // from overflowing for large positions.
        const qint64 max = job.ProgressMax() == 0 ? 100 : job.ProgressMax();
        m_bar->setValue(int(std::clamp<qint64>(qint64(job.ProgressPos()) * 100 / max, 0, 100)));
        m_button->setText(QStringLiteral("Cancel"));
        break;
    }
    case TJob::StateStatus:
        setWindowTitle(QStringLiteral("Progress"));
        m_message->setText(job.StatusText());
        m_notebook->setCurrentIndex(0);
        m_button->setText(QStringLiteral("Cancel"));
        break;
    case TJob::StateFinal:
    default: {
        // Failure is judged by entries in the error list, not by the job's outcome; the same test
        // decides whether Detail is offered.
        const bool failures = !ErrorList().isEmpty();
        m_info->setText(failures ? QStringLiteral("Fail with signs: ") + job.StatusText()
                                 : job.StatusText());
        m_detail->setVisible(failures);
        m_notebook->setCurrentIndex(0);
        m_button->setText(QStringLiteral("Close"));
        break;
    }
    }
}

// A job that ends without closing or releasing the window: a final message stays up with
// "Close", anything else closes.
void TProgressForm::jobEnded(const TJob &job)
{
    // Already cancelled, closed or released, so the dialog needs nothing more from this job.
    if (m_running != &job)
        return;
    m_running = nullptr;
    if (job.State() != TJob::StateFinal)
        accept();
}

void TProgressForm::closeRequested()
{
    if (TJob *job = m_running) {
        // Cleared before the dialog closes, so that a later closeProgress or thread end finds no
        // match and cannot accept a dialog already rejected.
        m_running = nullptr;
        job->cancel();
        done(QDialog::Rejected);
        return;
    }
    done(QDialog::Accepted);
}

// Escape and the title bar's close button arrive here, so they cancel a running job just as the
// button does.
void TProgressForm::reject()
{
    closeRequested();
}

void TProgressForm::showDetail()
{
    // The report form was built once with the dialog, so it is refreshed before each showing.
    m_errorReport->refresh();
    m_errorReport->exec();
}

} // namespace sg
