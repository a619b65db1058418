/*
 * Runs a modal dialog whose controls mirror the Fields of one TSetupCommModel. Each showing loads
 * the settings into the model, fills the controls from it and applies its enable rules; user edits
 * travel back through readControls, after which the rules run again. m_filling marks the times
 * when code writes the controls, so that those writes are not taken for edits. OK checks the
 * fields, saves them and closes. Dial checks and saves too, then starts the dialler, whose
 * Finished callback returns to dialerFinished, which decides whether the dialog closes.
 */
#include "signops/ui/setupcommdlg.h"

#include "signops/ui/addressform.h"
#include "signops/ui/namedwidgets.h"
#include "signops/ui/serialportlist.h"
#include "signops/ui/setupgprsdlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace sg {
namespace {

// Refuses an edit as soon as one character fails the model's test, so a pasted text goes in whole
// or not at all. Empty text passes, as the loop finds nothing to refuse.
class TPhoneValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input) {
            if (!TSetupCommModel::AcceptsPhoneChar(c))
                return Invalid;
        }
        return Acceptable;
    }
};

QPushButton *pushButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // Dial or Hang-up by accident.
    button->setAutoDefault(false);
    return button;
}

// The text goes in last because clear and addItems change the edit text themselves. These changes
// emit signals, so callers set m_filling first.
void setItems(QComboBox *combo, const QStringList &items, const QString &text)
{
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

} // namespace

// The initialiser order follows the member declarations: m_addressPanel must exist before
// m_address and m_group, which take it as parent.
TSetupCommDlg::TSetupCommDlg(TAddressForm &addressBook, TSetupGprsDlg &setupGprs,
                             TSettingsStore &store, QWidget *parent)
    : QDialog(parent), m_addressBook(addressBook), m_setupGprs(setupGprs), m_store(store),
      m_model(addressBook.Book()), m_protocol(new QComboBox(this)),
      m_targetSigns(editableCombo("cbTargetSigns", this)),
      m_targetSignsButton(pushButton("btnTargetSigns", QStringLiteral("..."), this)),
      m_addressPanel(new QWidget(this)), m_address(lineEdit("edSignAddress", m_addressPanel)),
      m_group(lineEdit("edSignGroup", m_addressPanel)), m_port(editableCombo("cbComPort", this)),
      m_halfDuplex(new QCheckBox(QStringLiteral("Half Duplex ( RS485 )"), this)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("SetupCommDlg"));
    setWindowTitle(QStringLiteral("Setup Comm"));
    setProperty("helpContext", kHelpContext);

    m_protocol->setObjectName(QStringLiteral("cbProtocol"));
    m_protocol->addItems(TSetupCommModel::ProtocolItems());
    m_halfDuplex->setObjectName(QStringLiteral("cbHalfDuplex"));
    m_addressPanel->setObjectName(QStringLiteral("pnlAddress"));
    m_pages->setObjectName(QStringLiteral("pgTransport"));
    // The order of the pages is fixed: applyRules uses the number of m_model.Page() as the index,
    // so Default is 0, JTAG 1, TCPIP 2 and GPRS 3. The create functions also set the page control
    // pointers, which readControls and applyRules use without a null check.
    m_pages->addWidget(createDefaultPage());
    auto *jtag = new QWidget(m_pages);
    jtag->setObjectName(QStringLiteral("JTAG"));
    m_pages->addWidget(jtag);
    m_pages->addWidget(createTcpipPage());
    m_pages->addWidget(createGprsPage());

    auto *addressLayout = new QFormLayout(m_addressPanel);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->addRow(QStringLiteral("Sign Address"), m_address);
    addressLayout->addRow(QStringLiteral("Sign Group"), m_group);

    auto *target = new QHBoxLayout;
    target->addWidget(m_targetSigns, 1);
    target->addWidget(m_targetSignsButton);
    auto *settings = new QFormLayout;
    settings->addRow(QStringLiteral("Protocol"), m_protocol);
    settings->addRow(QStringLiteral("Target Signs"), target);
    settings->addRow(m_addressPanel);
    settings->addRow(QStringLiteral("COM Port"), m_port);
    settings->addRow(m_halfDuplex);

    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    QPushButton *setupGprsButton =
        pushButton("btnSetupGPRS", QStringLiteral("Setup GPRS"), buttons);
    // ActionRole keeps this button from accepting or rejecting the dialog, which stays open behind
    // the GPRS setup.
    buttons->addButton(setupGprsButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSetupCommDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSetupCommDlg::reject);
    connect(setupGprsButton, &QPushButton::clicked, this, [this] { m_setupGprs.Execute(); });

    auto *top = new QHBoxLayout;
    top->addLayout(settings, 1);
    top->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages);

    // Connected only after the protocol items were added, since adding the first one changes the
    // index and would have run controlEdited on a half-built dialog.
    connect(m_protocol, &QComboBox::currentIndexChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_targetSigns, &QComboBox::editTextChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_targetSignsButton, &QPushButton::clicked, this, &TSetupCommDlg::btnTargetSignsClick);
    // textEdited comes from typing only, not from setText, so addressTyped needs no m_filling
    // guard. The textChanged and editTextChanged signals also fire when code sets the text, and
    // controlEdited has to check.
    connect(m_address, &QLineEdit::textEdited, this, &TSetupCommDlg::addressTyped);
    connect(m_address, &QLineEdit::editingFinished, this,
            [this] { leaveField(&TSetupCommModel::LeaveAddress); });
    connect(m_group, &QLineEdit::textChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_group, &QLineEdit::editingFinished, this,
            [this] { leaveField(&TSetupCommModel::LeaveGroup); });
    connect(m_port, &QComboBox::editTextChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { leaveField(&TSetupCommModel::LeavePort); });
}

QWidget *TSetupCommDlg::createDefaultPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("Default"));
    m_baudRate = editableCombo("cbBaudRate", page);
    m_phone = editableCombo("cbPhone", page);
    m_phone->setValidator(new TPhoneValidator(m_phone));
    // The filter sits on the drop-down list, not on the edit field, so Delete removes a stored
    // number there and still deletes characters while typing.
    m_phone->view()->installEventFilter(this);
    m_dial = pushButton("btnDial", QStringLiteral("Dial"), page);
    m_hangUp = pushButton("btnHangUp", QStringLiteral("Hang-up"), page);
    m_status = new QLabel(page);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    connect(m_baudRate, &QComboBox::editTextChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_baudRate->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { leaveField(&TSetupCommModel::LeaveBaudRate); });
    connect(m_phone, &QComboBox::editTextChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_dial, &QPushButton::clicked, this, &TSetupCommDlg::btnDialClick);
    connect(m_hangUp, &QPushButton::clicked, this, &TSetupCommDlg::btnHangUpClick);

    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Baud Rate"), page), 0, 0);
    grid->addWidget(m_baudRate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dial Modem"), page), 1, 0);
    grid->addWidget(m_phone, 1, 1);
    grid->addWidget(m_dial, 1, 2);
    grid->addWidget(m_hangUp, 1, 3);
    grid->addWidget(m_status, 2, 0, 1, 4);
    return page;
}

QWidget *TSetupCommDlg::createTcpipPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TCPIP"));
    m_remoteHost = lineEdit("edRemoteHost", page);
    m_remotePort = lineEdit("edRemotePort", page);
    connect(m_remoteHost, &QLineEdit::textChanged, this, &TSetupCommDlg::controlEdited);
    connect(m_remotePort, &QLineEdit::textChanged, this, &TSetupCommDlg::controlEdited);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Remote Host"), m_remoteHost);
    form->addRow(QStringLiteral("Remote Port"), m_remotePort);
    return page;
}

QWidget *TSetupCommDlg::createGprsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("GPRS"));
    m_gprsClient = lineEdit("edGPRSClient", page);
    m_gprsClients = new QTreeWidget(page);
    m_gprsClients->setObjectName(QStringLiteral("lvGPRSClients"));
    m_gprsClients->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("IP"),
                                    QStringLiteral("Phone"), QStringLiteral("Type"),
                                    QStringLiteral("ID")});
    m_gprsClients->setRootIsDecorated(false);
    connect(m_gprsClient, &QLineEdit::textChanged, this, &TSetupCommDlg::controlEdited);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("GPRS Client"), m_gprsClient);
    form->addRow(m_gprsClients);
    return page;
}

bool TSetupCommDlg::Execute()
{
    return run(TStart::Nothing, QString());
}

bool TSetupCommDlg::ExecuteDial(const QString &phone)
{
    return run(TStart::Dial, phone);
}

bool TSetupCommDlg::ExecuteHangUp()
{
    return run(TStart::HangUp, QString());
}

// Shared by the three Execute functions. prepare runs first because it reloads the saved settings
// and would overwrite a phone number set earlier.
bool TSetupCommDlg::run(TStart start, const QString &phone)
{
    prepare();
    // m_filling is off here, so the new text runs controlEdited and reaches Fields.Phone before
    // the test below reads it. An empty phone keeps the saved number, and if that is blank too the
    // dialog just opens without dialling.
    if (start == TStart::Dial && !phone.isEmpty())
        m_phone->setEditText(phone);
    // The run starts once the dialog is on screen, so that its end can close it.
    if (start == TStart::Dial && !m_model.Fields.Phone.trimmed().isEmpty())
        QTimer::singleShot(0, this, &TSetupCommDlg::btnDialClick);
    else if (start == TStart::HangUp)
        QTimer::singleShot(0, this, &TSetupCommDlg::btnHangUpClick);
    return exec() == Accepted;
}

// The dialog is reused, so the model is reloaded and the old status text cleared at each showing.
// This also drops edits that were cancelled last time.
void TSetupCommDlg::prepare()
{
    m_model.SetModemConnected(modemConnected());
    m_model.Show(TCommSettings::Load(m_store));
    m_status->clear();
    fillControls();
    applyRules();
}

// Writes the whole model to the controls, lists included. Without m_filling, the first setter
// would run readControls, which would copy the old text of the controls not yet filled over the
// model's new values, as f refers to the live Fields.
void TSetupCommDlg::fillControls()
{
    m_filling = true;
    const TSetupCommFields &f = m_model.Fields;
    m_protocol->setCurrentIndex(f.ProtocolIndex);
    setItems(m_targetSigns, m_model.TargetChoices(), f.TargetSigns);
    m_address->setText(f.Address);
    m_group->setText(f.Group);
    setItems(m_port, TSetupCommModel::PortChoices(MachineSerialPorts()), f.Port);
    setItems(m_baudRate, TSetupCommModel::BaudRates(), f.BaudRate);
    setItems(m_phone, f.PhoneList, f.Phone);
    m_remoteHost->setText(f.RemoteHost);
    m_remotePort->setText(f.RemotePort);
    m_gprsClient->setText(f.GPRSClient);
    m_filling = false;
}

// Writes back just the connection values. The address is left out because setText moves the cursor
// to the end, which would disturb someone typing in the middle of it.
void TSetupCommDlg::showConnectionFields()
{
    m_filling = true;
    const TSetupCommFields &f = m_model.Fields;
    m_port->setEditText(f.Port);
    m_baudRate->setEditText(f.BaudRate);
    m_phone->setEditText(f.Phone);
    m_remoteHost->setText(f.RemoteHost);
    m_remotePort->setText(f.RemotePort);
    m_gprsClient->setText(f.GPRSClient);
    m_filling = false;
}

// Copies what is shown into the model. Call it before any model rule or check, which would
// otherwise work on older values. PhoneList is not read here; the dialog changes it through
// RemovePhone.
void TSetupCommDlg::readControls()
{
    TSetupCommFields &f = m_model.Fields;
    f.ProtocolIndex = m_protocol->currentIndex();
    f.TargetSigns = m_targetSigns->currentText();
    f.Address = m_address->text();
    f.Group = m_group->text();
    f.Port = m_port->currentText();
    f.BaudRate = m_baudRate->currentText();
    f.Phone = m_phone->currentText();
    f.RemoteHost = m_remoteHost->text();
    f.RemotePort = m_remotePort->text();
    f.GPRSClient = m_gprsClient->text();
}

// Brings page, visibility and enabled states in line with the model. It reads the model and not
// the controls, so callers update the model first.
void TSetupCommDlg::applyRules()
{
    m_pages->setCurrentIndex(int(m_model.Page()));
    m_addressPanel->setVisible(m_model.AddressPanelVisible());
    const TSetupCommEnables e = m_model.Enables();
    m_protocol->setEnabled(e.Protocol);
    m_targetSigns->setEnabled(e.TargetSigns);
    m_targetSignsButton->setEnabled(e.TargetSigns);
    m_port->setEnabled(e.Port);
    m_address->setEnabled(e.Address);
    m_group->setEnabled(e.Group);
    m_baudRate->setEnabled(e.BaudRate);
    m_phone->setEnabled(e.Phone);
    m_remoteHost->setEnabled(e.RemoteHost);
    m_remotePort->setEnabled(e.RemotePort);
    // The model knows nothing of the dialler pointer, so both buttons also need m_dialer to be
    // set.
    m_dial->setEnabled(e.Dial && m_dialer);
    m_hangUp->setEnabled(e.HangUp && m_dialer);
    m_halfDuplex->setEnabled(e.HalfDuplex);
    m_halfDuplex->setChecked(true);
}

void TSetupCommDlg::controlEdited()
{
    if (m_filling)
        return;
    readControls();
    applyRules();
}

// Lets the model react to each typed character of the address and shows the connection values it
// then holds, leaving the address text alone.
void TSetupCommDlg::addressTyped()
{
    readControls();
    m_model.AddressTyped();
    showConnectionFields();
    applyRules();
}

// Runs one of the model's Leave rules when editing of a field ends, by Enter or by loss of focus.
// Address and group are rewritten here as well, since the user is done typing and the rule may
// have changed them.
void TSetupCommDlg::leaveField(void (TSetupCommModel::*rule)())
{
    readControls();
    (m_model.*rule)();
    m_filling = true;
    m_address->setText(m_model.Fields.Address);
    m_group->setText(m_model.Fields.Group);
    // The flag is a plain bool without nesting, and showConnectionFields sets and clears it again
    // itself.
    m_filling = false;
    showConnectionFields();
    applyRules();
}

bool TSetupCommDlg::modemConnected() const
{
    return m_dialer && m_dialer->ModemConnected();
}

// The message box blocks until it is closed; then the refused field gets the focus with its text
// selected, ready to be overtyped.
void TSetupCommDlg::showRefusal(const TSetupCommRefusal &refusal)
{
    QMessageBox::critical(this, QStringLiteral("Error"), refusal.Message);
    using F = TSetupCommRefusal::TField;
    // The switch has to cover each TField value, because field is used below without a null check.
    QLineEdit *field = nullptr;
    switch (refusal.Field) {
    case F::TargetSigns:
        field = m_targetSigns->lineEdit();
        break;
    case F::Address:
        field = m_address;
        break;
    case F::Group:
        field = m_group;
        break;
    case F::RemoteHost:
        field = m_remoteHost;
        break;
    case F::RemotePort:
        field = m_remotePort;
        break;
    }
    field->setFocus();
    field->selectAll();
}

// The typed target is read into the model first, as refilling the list clears the box. The choices
// are asked for again after the address book returns, so changes made there show up.
void TSetupCommDlg::btnTargetSignsClick()
{
    readControls();
    m_addressBook.Execute();
    m_filling = true;
    setItems(m_targetSigns, m_model.TargetChoices(), m_model.Fields.TargetSigns);
    m_filling = false;
    applyRules();
}

// Starts a dial, or stops the run in progress, whichever kind it is. After a stop the state
// changes only when dialerFinished is called.
void TSetupCommDlg::btnDialClick()
{
    if (!m_dialer)
        return;
    if (m_dialerRunning) {
        m_dialer->Stop();
        return;
    }
    readControls();
    if (const std::optional<TSetupCommRefusal> refusal = m_model.CheckOk()) {
        // Filling must come before showRefusal: setText drops a selection, so the reverse order
        // would undo the one made in the refused field.
        fillControls();
        showRefusal(*refusal);
        return;
    }
    // The dialler builds its link from the saved settings, so they must be what is shown.
    m_model.Save(m_store);
    // The settings are now stored, and a later Cancel does not take them back.
    fillControls();
    startDialer(TModemDialer::TMode::Dial);
}

// Works like btnDialClick but neither checks nor saves the fields, so faulty entries do not keep
// the user from hanging up.
void TSetupCommDlg::btnHangUpClick()
{
    if (!m_dialer)
        return;
    if (m_dialerRunning) {
        m_dialer->Stop();
        return;
    }
    startDialer(TModemDialer::TMode::HangUp);
}

// The running flag and dial state are set before Start, so a Finished callback arriving during
// Start would not have its reset overwritten. The callbacks hold this, so the dialog must outlive
// the run.
void TSetupCommDlg::startDialer(TModemDialer::TMode mode)
{
    m_dialerRunning = true;
    m_model.SetDialState(mode == TModemDialer::TMode::Dial ? TDialState::Dialling
                                                           : TDialState::HangingUp);
    applyRules();
    TModemDialer::TCallbacks callbacks;
    callbacks.Status = [this](const QString &text) { m_status->setText(text); };
    callbacks.Finished = [this](TModemDialer::TResult result) { dialerFinished(result); };
    m_dialer->Start(mode, m_model.Fields.Phone, std::move(callbacks));
}

// Ends a run of either kind. The running flag is cleared first because accept returns at once
// while it is set.
void TSetupCommDlg::dialerFinished(TModemDialer::TResult result)
{
    m_dialerRunning = false;
    m_model.SetDialState(TDialState::Idle);
    m_model.SetModemConnected(modemConnected());
    applyRules();
    // A pending Cancel wins over any result: the dialog closes as rejected. The flag is reset
    // because the dialog will be used again.
    if (m_closeWhenStopped) {
        m_closeWhenStopped = false;
        QDialog::reject();
    } else if (result != TModemDialer::TResult::None) {
        // Closing takes the same path as OK, so the fields are checked and saved once more and a
        // refusal keeps the dialog open. With the result None it stays open too.
        accept();
    }
}

// Reached from the OK button and from dialerFinished. The controls are refilled after CheckOk and
// before a refusal is shown, so that the selection survives.
void TSetupCommDlg::accept()
{
    if (m_dialerRunning)
        return;
    readControls();
    const std::optional<TSetupCommRefusal> refusal = m_model.CheckOk();
    fillControls();
    if (refusal) {
        showRefusal(*refusal);
        return;
    }
    m_model.Save(m_store);
    // A connected modem already has a link, so it is told the newly saved address and group.
    // modemConnected is false without a dialler, which makes the pointer valid here.
    if (modemConnected()) {
        const TCommSettings saved = m_model.ToSettings();
        m_dialer->SetLinkAddress(saved.SignAddress, saved.SignGroup);
    }
    QDialog::accept();
}

// Escape and the window's close button arrive here as well as Cancel. The flag is set before Stop,
// because dialerFinished reads it and may be called while Stop is still running.
void TSetupCommDlg::reject()
{
    if (m_dialerRunning) {
        m_closeWhenStopped = true;
        m_dialer->Stop();
        return;
    }
    QDialog::reject();
}

bool TSetupCommDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_phone->view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The row is -1 when no entry is highlighted; the key is then swallowed without effect.
        const int row = m_phone->view()->currentIndex().row();
        if (row >= 0) {
            // The text must be read before removeItem, which moves later entries up: after
            // removing row 1 of three, row 1 is the former row 2. Model and box both drop the
            // number, since fillControls rebuilds the box from PhoneList.
            m_model.RemovePhone(m_phone->itemText(row));
            m_phone->removeItem(row);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sg
