/*
 * Lets the user pick one of four document kinds by OK or a double click, after which the caller
 * reads the choice from kind().
 */
#include "shell/ui/newfiledlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace sg {

TNewFileDlg::TNewFileDlg(QWidget *parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("New"));
    setObjectName(QStringLiteral("NewFileDlg"));
    m_list->setObjectName(QStringLiteral("lvKinds"));
    // The order must match EKind, since kind() casts the row number: row 2, "Schedule", becomes
    // EKind::Schedule.
    m_list->addItems({QStringLiteral("Text"), QStringLiteral("Image"), QStringLiteral("Schedule"),
                      QStringLiteral("Animation")});
    m_list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

TNewFileDlg::EKind TNewFileDlg::kind() const
{
    // With no current row the list gives -1, which is raised to 0 and so means Text.
    return EKind(std::max(0, m_list->currentRow()));
}

} // namespace sg
