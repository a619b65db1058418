/*
 * Shows a sign's files in a table and runs the exchanges with the sign as jobs. m_model holds the
 * directory and m_list displays it; name cells carry their model row, so the table can be sorted
 * while the model keeps its order. A job handler has m_setup prepare the job, adds any inputs,
 * runs it through runJob and reads what it needs from it afterwards. Adding and removing end with
 * a refresh, while a rename updates just its own row. m_filling marks table changes made by the
 * code, so that itemEdited acts only on the user's.
 */
#include "signops/ui/filemanform.h"

#include "base/errors.h"
#include "shell/ui/progressform.h"
#include "signops/jobkinds.h"
#include "signops/restartsignjob.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sg {
namespace {

// A file at model row 5 may stand in table row 0 after a sort; its name cell still holds 5.
constexpr int kModelRowRole = Qt::UserRole;

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Items are editable by default; clearing the flag here leaves the name as the only cell the
    // user can change.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TFilemanForm::TFilemanForm(TProgressForm &progress, TJobSetup setup, QWidget *parent)
    : QDialog(parent), m_progress(progress), m_setup(std::move(setup)),
      m_dialogs(std::make_unique<TFilemanDialogs>()), m_list(new QTableWidget(0, 3, this)),
      m_statusLine(new QLabel(this)), m_read(new QPushButton(QStringLiteral("Read"), this)),
      m_remove(new QPushButton(QStringLiteral("Remove"), this))
{
    setObjectName(QStringLiteral("FilemanForm"));
    setWindowTitle(QStringLiteral("Sign File Manager"));

    m_list->setObjectName(QStringLiteral("lvFiles"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("       Name"),
                                       QStringLiteral("     Last   Modified"),
                                       QStringLiteral("       Size")});
    m_list->setColumnWidth(0, 84);
    m_list->setColumnWidth(1, 152);
    m_list->setColumnWidth(2, 160);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setSortIndicatorShown(false);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    // 84, 152 and 160 are the column widths set above, 396 in total, so a width changed there has
    // to be changed here too.
    m_list->setMinimumSize(84 + 152 + 160 + 2 * m_list->frameWidth() + 20, 260);
    m_statusLine->setObjectName(QStringLiteral("lblStatus"));
    m_read->setObjectName(QStringLiteral("btnRead"));
    m_remove->setObjectName(QStringLiteral("btnRemove"));

    auto *buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](QPushButton *button, void (TFilemanForm::*click)()) {
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, click);
    };
    const auto newButton = [this](const QString &caption, const QString &name) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one.
        button->setAutoDefault(false);
        return button;
    };
    addButton(newButton(QStringLiteral("Refresh"), QStringLiteral("btnRefresh")),
              &TFilemanForm::btnRefreshClick);
    addButton(newButton(QStringLiteral("Add"), QStringLiteral("btnAdd")),
              &TFilemanForm::btnAddClick);
    m_read->setAutoDefault(false);
    addButton(m_read, &TFilemanForm::btnReadClick);
    m_remove->setAutoDefault(false);
    addButton(m_remove, &TFilemanForm::btnRemoveClick);
    addButton(newButton(QStringLiteral("Restart"), QStringLiteral("btnRestart")),
              &TFilemanForm::btnRestartClick);
    addButton(newButton(QStringLiteral("Close"), QStringLiteral("btnClose")),
              &TFilemanForm::btnCloseClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_statusLine);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_list, &QTableWidget::itemSelectionChanged, this, &TFilemanForm::selectionChanged);
    connect(m_list, &QTableWidget::itemChanged, this, &TFilemanForm::itemEdited);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFilemanForm::sortByColumn);
    showRows();
}

TFilemanForm::~TFilemanForm() = default;

void TFilemanForm::setDialogs(std::unique_ptr<TFilemanDialogs> dialogs)
{
    // The handlers use m_dialogs without a check, so it must not be set to null.
    m_dialogs = std::move(dialogs);
}

int TFilemanForm::Execute()
{
    btnRefreshClick();
    return exec();
}

void TFilemanForm::runJob(TJob &job)
{
    m_progress.runJob(job);
}

void TFilemanForm::showError(const QString &text)
{
    m_dialogs->ShowMessage(this, TFilemanDialogs::TMessageKind::Error, QStringLiteral("Error"),
                           text);
}

void TFilemanForm::showRows()
{
    m_filling = true;
    m_list->setRowCount(0);
    for (int r = 0; r < m_model.Rows().size(); ++r)
        appendRow(r);
    m_statusLine->setText(m_model.StatusLine());
    m_filling = false;
    // Taking the rows away drops the selection, so the model and the Read and Remove buttons are
    // brought in line with an empty one.
    selectionChanged();
}

void TFilemanForm::appendRow(int modelRow)
{
    // The old value is put back rather than false, because showRows calls this with the flag up
    // and has more to do afterwards, while a record from a running job arrives with it down.
    const bool filling = m_filling;
    m_filling = true;
    const TFileRow &row = m_model.Rows()[modelRow];
    const int at = m_list->rowCount();
    m_list->insertRow(at);
    auto *name = new QTableWidgetItem(row.Name);
    name->setData(kModelRowRole, modelRow);
    m_list->setItem(at, 0, name);
    m_list->setItem(at, 1, ReadOnlyItem(row.Modified));
    m_list->setItem(at, 2, ReadOnlyItem(row.Size));
    m_filling = filling;
}

// Rows stay in the sign's order until a column header is clicked; each click on the same
// column turns the order round.
void TFilemanForm::sortByColumn(int column)
{
    QHeaderView *header = m_list->horizontalHeader();
    const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
    const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
    // Whole items move, data included, so the model rows stored in the name cells stay right and
    // the model needs no change.
    m_list->sortItems(column, order);
}

// Searches by the stored number, since table row and model row can differ after a sort. Null means
// that the row is not listed.
QTableWidgetItem *TFilemanForm::nameItemOf(int modelRow) const
{
    for (int r = 0; r < m_list->rowCount(); ++r) {
        QTableWidgetItem *item = m_list->item(r, 0);
        if (item && item->data(kModelRowRole).toInt() == modelRow)
            return item;
    }
    return nullptr;
}

void TFilemanForm::selectionChanged()
{
    QList<int> rows;
    // Table rows are turned into model rows before the model gets them: a selected top row whose
    // name cell holds 5 is passed on as 5. The model then decides whether Read and Remove apply.
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows(0))
        rows.append(m_list->item(index.row(), 0)->data(kModelRowRole).toInt());
    m_model.SetSelection(rows);
    m_read->setEnabled(m_model.ReadEnabled());
    m_remove->setEnabled(m_model.RemoveEnabled());
}

void TFilemanForm::btnRefreshClick()
{
    m_model.Clear();
    showRows();
    TInstallThread job(jkListFiles);
    m_setup.Prepare(job);
    job.OnOldRecord = [this](const TSGFile &record) {
        m_model.AppendOldRecord(record);
        // Relies on the model having put the new record last, so its row is the size less one:
        // with three rows, row 2.
        appendRow(int(m_model.Rows().size()) - 1);
    };
    job.OnOldTotals = [this](const TOldDirectoryTotals &totals) {
        m_model.SetOldTotals(totals.TotalBytes, totals.FreeBytes);
        m_statusLine->setText(m_model.StatusLine());
    };
    runJob(job);
    // A finished job with a file list replaces what the callbacks have added. If it did not finish
    // or brought no list, the rows from the callbacks stay.
    if (job.Outcome() == TJob::EOutcome::Done && !job.Files.isEmpty()) {
        m_model.SetDirectory(job.Files, job.TotalBytes, job.FreeBytes);
        showRows();
    }
}

void TFilemanForm::btnAddClick()
{
    const QStringList paths = m_dialogs->ChooseFiles(this);
    if (paths.isEmpty())
        return;
    if (const auto refusal = TFileManagerModel::CheckAddPaths(paths)) {
        showError(*refusal);
        return;
    }
    TInstallThread job(jkUploadFiles);
    m_setup.Prepare(job);
    job.FileNames = paths;
    runJob(job);
    // Runs whatever the outcome, as a job that stopped midway may already have put some files on
    // the sign.
    btnRefreshClick();
}

void TFilemanForm::btnReadClick()
{
    const QStringList names = m_model.SelectedNames();
    if (names.isEmpty())
        return;
    const QString folder = m_dialogs->ChooseFolder(this, QStringLiteral("Save to"));
    if (folder.isEmpty())
        return;
    TInstallThread job(jkDownloadFiles);
    m_setup.Prepare(job);
    job.FileNames = names;
    job.TargetFolder = folder;
    // Reading files changes nothing in the list, so no refresh follows.
    runJob(job);
}

void TFilemanForm::btnRemoveClick()
{
    const QStringList names = m_model.SelectedNames();
    if (names.isEmpty())
        return;
    TInstallThread job(jkRemoveFiles);
    m_setup.Prepare(job);
    job.FileNames = names;
    runJob(job);
    // Model row numbers shift when files go, so the list is fetched anew rather than patched.
    btnRefreshClick();
}

void TFilemanForm::btnRestartClick()
{
    TRestartSignJob job;
    m_setup.Prepare(job);
    runJob(job);
    // A job can end as Done and still carry a failure text, so both are checked before success is
    // reported.
    if (job.Outcome() == TJob::EOutcome::Done && job.Failure.isEmpty()) {
        m_dialogs->ShowMessage(this, TFilemanDialogs::TMessageKind::Information,
                               QStringLiteral("Success"), QStringLiteral("Reset OK!!!"));
        return;
    }
    // A cancelled job shows the user-break text even if it has a failure text; otherwise the
    // failure text comes first and the job's status text is the fallback.
    const QString failure = job.Outcome() == TJob::EOutcome::Cancelled
                                ? QString::fromLatin1(kUserBreakText)
                            : job.Failure.isEmpty() ? job.StatusText()
                                                    : job.Failure;
    m_dialogs->ShowMessage(this, TFilemanDialogs::TMessageKind::Error, QStringLiteral("Failure"),
                           failure);
}

void TFilemanForm::btnCloseClick()
{
    close();
    if (QWidget *main = parentWidget()) {
        main->raise();
        main->activateWindow();
    }
}

// A rename typed into the list runs once the editor has closed.
void TFilemanForm::itemEdited(QTableWidgetItem *item)
{
    if (m_filling || item->column() != 0)
        return;
    const int modelRow = item->data(kModelRowRole).toInt();
    const QString newName = item->text();
    // The row number and the text are copied into the call instead of the item pointer, because a
    // refill could delete the item before the call runs.
    QMetaObject::invokeMethod(
        this, [this, modelRow, newName] { renameRow(modelRow, newName); }, Qt::QueuedConnection);
}

void TFilemanForm::renameRow(int modelRow, const QString &newName)
{
    // The cell already shows the typed text, so the ways out without a rename have to put the
    // model's name back.
    const TRenameDecision decision = m_model.DecideRename(modelRow, newName);
    switch (decision.Action) {
    case TRenameDecision::TAction::Nothing:
        restoreName(modelRow);
        return;
    case TRenameDecision::TAction::Refuse:
        showError(decision.Message);
        restoreName(modelRow);
        return;
    case TRenameDecision::TAction::Run:
        break;
    }
    TInstallThread job(jkRenameFile);
    m_setup.Prepare(job);
    job.OldName = decision.OldName;
    job.NewName = decision.NewName;
    runJob(job);
    m_model.FinishRename(modelRow, decision.NewName, job.RenameResult);
    restoreName(modelRow);
}

// The row shows the model's name: the new one after a rename, the old one otherwise.
void TFilemanForm::restoreName(int modelRow)
{
    QTableWidgetItem *item = nameItemOf(modelRow);
    // The index is checked before it is used on Rows(), as a queued rename may arrive after the
    // list has become shorter.
    if (!item || modelRow < 0 || modelRow >= m_model.Rows().size())
        return;
    // Without the flag, setText would come back through itemChanged as another rename.
    m_filling = true;
    item->setText(m_model.Rows()[modelRow].Name);
    m_filling = false;
}

} // namespace sg
