/*
 * Shows Qt's own modal dialogs through virtual methods, so a subclass can give the answers without
 * opening a window.
 */
#include "signops/ui/filemandialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace sg {

QStringList TFilemanDialogs::ChooseFiles(QWidget *parent)
{
    return QFileDialog::getOpenFileNames(parent, QString(), QString(),
                                         QStringLiteral("All File(*.*) (*)"));
}

QString TFilemanDialogs::ChooseFolder(QWidget *parent, const QString &title)
{
    return QFileDialog::getExistingDirectory(parent, title);
}

void TFilemanDialogs::ShowMessage(QWidget *parent, TMessageKind kind, const QString &title,
                                  const QString &text)
{
    // A kind added later would show as information until it gets a branch here.
    if (kind == TMessageKind::Error)
        QMessageBox::critical(parent, title, text);
    else
        QMessageBox::information(parent, title, text);
}

} // namespace sg
