/*
 * Shows the lines of an error list in a dialog. The list is held by reference and must outlive the
 * dialog, which stays empty until refresh() copies the lines in.
 */
#include "shell/ui/errorreportform.h"

#include "shell/errorlist.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sg {

TErrorReportForm::TErrorReportForm(const TErrorList &errors, QWidget *parent)
    : QDialog(parent), m_errors(errors), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Errors Report"));
    setObjectName(QStringLiteral("ErrorReportForm"));
    m_list->setObjectName(QStringLiteral("lbErrors"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(420, 260);
}

void TErrorReportForm::refresh()
{
    // Without this the lines of the earlier refresh would stay above the new ones.
    m_list->clear();
    m_list->addItems(m_errors.lines());
}

} // namespace sg
