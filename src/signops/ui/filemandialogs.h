#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace sg {

// The standard dialogs that the Sign File Manager opens; tests put their own in.
class TFilemanDialogs {
public:
    enum class TMessageKind { Information, Error };

    virtual ~TFilemanDialogs() = default;
    // The files to add (several may be chosen); none when cancelled.
    virtual QStringList ChooseFiles(QWidget *parent);
    // A folder, or empty when cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &title);
    virtual void ShowMessage(QWidget *parent, TMessageKind kind, const QString &title,
                             const QString &text);
};

} // namespace sg
