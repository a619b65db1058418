#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace sg {

class TSettingsStore;

// "Setup GPRS": the GPRS service's port and whether it starts with the program.
class TSetupGprsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetupGprsDlg(TSettingsStore &store, QWidget *parent = nullptr);

    // Shows the saved settings; OK saves them (a port that does not read as one becomes
    // the default). True when confirmed.
    bool Execute();

    void accept() override;

private:
    TSettingsStore &m_store;
    QLineEdit *m_servicePort;
    QCheckBox *m_autoStart;
};

} // namespace sg
