#pragma once

#include "signops/filemanagermodel.h"
#include "signops/jobsetup.h"
#include "signops/ui/filemandialogs.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace sg {

class TJob;
class TProgressForm;

// "Sign File Manager": the sign's files in a list, with Refresh, Add, Read, Remove, Restart
// and renaming in place. Every exchange with the sign runs as a job in the progress window.
class TFilemanForm : public QDialog {
    Q_OBJECT
public:
    TFilemanForm(TProgressForm &progress, TJobSetup setup, QWidget *parent = nullptr);
    ~TFilemanForm() override;

    void setDialogs(std::unique_ptr<TFilemanDialogs> dialogs);

    // Refreshes the list, then shows the window modally.
    int Execute();

    void btnRefreshClick();
    void btnAddClick();
    void btnReadClick();
    void btnRemoveClick();
    void btnRestartClick();
    void btnCloseClick();

    const TFileManagerModel &model() const { return m_model; }

private:
    void runJob(TJob &job);
    void showRows();
    void appendRow(int modelRow);
    void selectionChanged();
    void sortByColumn(int column);
    void itemEdited(QTableWidgetItem *item);
    void renameRow(int modelRow, const QString &newName);
    void restoreName(int modelRow);
    QTableWidgetItem *nameItemOf(int modelRow) const;
    void showError(const QString &text);

    TProgressForm &m_progress;
    TJobSetup m_setup;
    std::unique_ptr<TFilemanDialogs> m_dialogs;
    TFileManagerModel m_model;
    QTableWidget *m_list;
    QLabel *m_statusLine;
    QPushButton *m_read;
    QPushButton *m_remove;
    bool m_filling = false;
};

} // namespace sg
