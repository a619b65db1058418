/*
 * Asks for a tab size as free text and closes with OK only for a whole number from 8 to
 * kMaxPageSide. accept() checks the text and TabSize() parses it again when asked, so no parsed
 * value is stored between them.
 */
#include "text/ui/settabdlg.h"

#include "text/pagesettings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace sg {

TSetTabDlg::TSetTabDlg(int tabSize, QWidget *parent)
    : QDialog(parent), m_size(new QLineEdit(QString::number(tabSize)))
{
    setObjectName(QStringLiteral("SetTabDlg"));
    setWindowTitle(QStringLiteral("Set TAB Size"));
    m_size->setObjectName(QStringLiteral("edTabSize"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("TAB Size")));
    row->addWidget(m_size);
    row->addWidget(new QLabel(QStringLiteral("pixels")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSetTabDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

int TSetTabDlg::TabSize() const
{
    // Only parsing is checked here, not the range: before OK has passed, "5" gives 5.
    bool ok = false;
    const int size = m_size->text().trimmed().toInt(&ok);
    return ok ? size : kDefaultTabSize;
}

void TSetTabDlg::accept()
{
    bool ok = false;
    const int size = m_size->text().trimmed().toInt(&ok);
    QString error;
    // toInt() also fails on empty text, on fractions such as "12.5" and on numbers too large for
    // int, so these get the minimum-size message.
    if (!ok || size < 8)
        error = QStringLiteral("Invalid TAB Size. Minimum size 8 is required.");
    else if (size > kMaxPageSide)
        error = QStringLiteral("Invalid TAB Size. Maximum size %1 is allowed.").arg(kMaxPageSide);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Invalid input"), error);
        m_size->setFocus();
        return;
    }
    // Only the base class call closes the dialog, so the early return above keeps it open.
    QDialog::accept();
}

} // namespace sg
