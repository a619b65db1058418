#pragma once

#include "shell/job.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace sg {

class TErrorReportForm;
class TJobThread;

// The progress window shared by every job: a target line, a message line, an "Info" page
// (information line and "Detail...") and a "Progress" page (a bar), and one button.
// Closing it while a job runs cancels the job (which aborts its link) and ends the modal
// display at once; the job's thread is then waited for through the event loop, never by
// blocking this thread.
class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *parent = nullptr);
    ~TProgressForm() override;

    // Runs the job on its own thread while the window is shown modally. Returns when the
    // window has closed and the job's thread has ended.
    TJob::EOutcome runJob(TJob &job);

    void reject() override;

private:
    struct TRun;
    class THost;

    void prepare();
    void showJob(const TJob &job);
    void jobEnded(const TJob &job);
    void closeRequested();
    void showDetail();

    QLabel *m_target;
    QLabel *m_message;
    QStackedWidget *m_notebook;
    QLabel *m_info;
    QPushButton *m_detail;
    QProgressBar *m_bar;
    QPushButton *m_button;
    TErrorReportForm *m_errorReport;
    TJob *m_running = nullptr;
    std::shared_ptr<TRun> m_run;
};

} // namespace sg
