#pragma once

#include <QDialog>

class QLineEdit;

namespace sg {

// "Set TAB Size": the distance of the tab stops in pixels. OK keeps the dialog open while
// the number is refused.
class TSetTabDlg : public QDialog {
    Q_OBJECT
public:
    TSetTabDlg(int tabSize, QWidget *parent = nullptr);

    // The entered size; 32 when it does not parse.
    int TabSize() const;

    void accept() override;

private:
    QLineEdit *m_size;
};

} // namespace sg
