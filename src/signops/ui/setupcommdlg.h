#pragma once

#include "signops/modemdialer.h"
#include "signops/setupcomm.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace sg {

class TAddressForm;
class TSetupGprsDlg;
class TSettingsStore;

// "Setup Comm": the saved communication settings, edited over a TSetupCommModel, with the
// modem's Dial and Hang-up. The dialog is made once and reused.
class TSetupCommDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 600;

    TSetupCommDlg(TAddressForm &addressBook, TSetupGprsDlg &setupGprs, TSettingsStore &store,
                  QWidget *parent = nullptr);

    // Dial and Hang-up stay disabled until a dialler is given.
    void setModemDialer(TModemDialer *dialer) { m_dialer = dialer; }

    // True when confirmed with OK; the settings are then saved.
    bool Execute();
    // From the main window's Dial: a given phone number replaces the one shown, and dialling
    // starts at once when there is a number.
    bool ExecuteDial(const QString &phone);
    // From the main window's Hang-up: hanging up starts at once.
    bool ExecuteHangUp();

    // OK: checks the fields and saves. Never closes while the modem is being dialled.
    void accept() override;
    // Cancel: stops a running dial or hang-up and closes once it has ended.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class TStart { Nothing, Dial, HangUp };

    QWidget *createDefaultPage();
    QWidget *createTcpipPage();
    QWidget *createGprsPage();
    bool run(TStart start, const QString &phone);
    void prepare();
    void fillControls();
    void showConnectionFields();
    void readControls();
    void applyRules();
    void controlEdited();
    void addressTyped();
    void leaveField(void (TSetupCommModel::*rule)());
    bool modemConnected() const;
    void showRefusal(const TSetupCommRefusal &refusal);
    void btnTargetSignsClick();
    void btnDialClick();
    void btnHangUpClick();
    void startDialer(TModemDialer::TMode mode);
    void dialerFinished(TModemDialer::TResult result);

    TAddressForm &m_addressBook;
    TSetupGprsDlg &m_setupGprs;
    TSettingsStore &m_store;
    TModemDialer *m_dialer = nullptr;
    TSetupCommModel m_model;
    bool m_filling = false;
    bool m_dialerRunning = false;
    bool m_closeWhenStopped = false;

    QComboBox *m_protocol;
    QComboBox *m_targetSigns;
    QPushButton *m_targetSignsButton;
    QWidget *m_addressPanel;
    QLineEdit *m_address;
    QLineEdit *m_group;
    QComboBox *m_port;
    QCheckBox *m_halfDuplex;
    QStackedWidget *m_pages;
    QComboBox *m_baudRate = nullptr;
    QComboBox *m_phone = nullptr;
    QPushButton *m_dial = nullptr;
    QPushButton *m_hangUp = nullptr;
    QLabel *m_status = nullptr;
    QLineEdit *m_remoteHost = nullptr;
    QLineEdit *m_remotePort = nullptr;
    QLineEdit *m_gprsClient = nullptr;
    QTreeWidget *m_gprsClients = nullptr;
};

} // namespace sg
