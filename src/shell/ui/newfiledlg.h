#pragma once

#include <QDialog>

class QListWidget;

namespace sg {

// "New": the kind of document to create.
class TNewFileDlg : public QDialog {
    Q_OBJECT
public:
    enum class EKind { Text, Image, Schedule, Animation };

    explicit TNewFileDlg(QWidget *parent = nullptr);
    EKind kind() const;

private:
    QListWidget *m_list;
};

} // namespace sg
