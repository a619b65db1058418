#pragma once

#include <QDialog>

class QListWidget;

namespace sg {

class TErrorList;

// "Errors Report": the failures of the last job, one line per sign.
class TErrorReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TErrorReportForm(const TErrorList &errors, QWidget *parent = nullptr);

    // Refills the list from the error list; called each time before showing.
    void refresh();

private:
    const TErrorList &m_errors;
    QListWidget *m_list;
};

} // namespace sg
