/*
 * Shows the signs of a TAddressBook as a list with an edit area below it, and writes the book back
 * to its file when the window closes. m_book holds the data: New and Edit open an entry in it,
 * Save hands it the fields, and fillList redraws the list from its rows. List row n stands for
 * m_book.Rows()[n], so a change to the rows or their order has to be followed by fillList.
 * Selecting a row goes the other way, through selectionChanged to showSign, which picks the
 * parameter page for the sign's interface.
 */
#include "signops/ui/addressform.h"

#include "base/errors.h"
#include "signops/porttext.h"
#include "signops/setupcomm.h"
#include "signops/ui/namedwidgets.h"
#include "signops/ui/serialportlist.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sg {
namespace {

// showSign finds a sign's interface in this list by its text, and showInterface and
// interfaceChosen compare with "MODEM" and "TCPIP", so a changed spelling has to change there too.
const QStringList kInterfaces = {QStringLiteral("RS232"), QStringLiteral("RS422"),
                                 QStringLiteral("RS485"), QStringLiteral("MODEM"),
                                 QStringLiteral("TCPIP"), QStringLiteral("GPRS")};
const QString kDefaultInterface = QStringLiteral("RS232");
const QString kDefaultPort = QStringLiteral("COM1");
const QString kDefaultBaudRate = QStringLiteral("9600");

// Positions in signColumns and in the header labels, which have to keep the same order: a column
// put in before Group would shift its number.
constexpr int kAddressColumn = 0;
constexpr int kGroupColumn = 3;

// The pattern has to match the whole text but may match nothing, so an emptied field passes. It
// sets no upper limit on the number. The parent owns the validator.
QValidator *digitsOnly(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

QStringList signColumns(const TCommSign &s)
{
    return {s.Address,   s.Name,       s.Location,   s.Group,
            s.Interface, s.Parameter1, s.Parameter2, s.Parameter3};
}

void showMessage(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
}

} // namespace

TAddressForm::TAddressForm(TAddressBookFile file, QWidget *parent)
    : QDialog(parent), m_file(std::move(file)), m_list(new QTreeWidget(this)),
      m_editArea(new QWidget(this)), m_address(lineEdit("edAddress", m_editArea)),
      m_name(lineEdit("edName", m_editArea)), m_location(lineEdit("edLocation", m_editArea)),
      m_group(editableCombo("cbGroup", m_editArea)), m_interface(new QComboBox(m_editArea)),
      m_pages(new QStackedWidget(m_editArea))
{
    setObjectName(QStringLiteral("AddressForm"));
    setWindowTitle(QStringLiteral("Address Book"));

    m_list->setObjectName(QStringLiteral("lvSigns"));
    m_list->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Name"),
                             QStringLiteral("Location"), QStringLiteral("Group"),
                             QStringLiteral("Interface"), QStringLiteral("Parameter1"),
                             QStringLiteral("Parameter2"), QStringLiteral("Parameter3")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setSectionsClickable(true);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TAddressForm::selectionChanged);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &TAddressForm::columnClicked);

    m_address->setValidator(digitsOnly(m_address));
    m_interface->setObjectName(QStringLiteral("cbInterface"));
    m_interface->addItems(kInterfaces);
    // Connected after addItems, because filling an empty combo box moves its index from -1 to 0.
    // interfaceChosen would then run and use m_port, which createComPage has not made yet.
    connect(m_interface, &QComboBox::currentIndexChanged, this, &TAddressForm::interfaceChosen);
    m_pages->setObjectName(QStringLiteral("pgParameters"));
    // The pages go in as COM, TCPIP, GPRS because showInterface uses the numeric value of
    // TParameterPage as the stack index.
    m_pages->addWidget(createComPage());
    m_pages->addWidget(createTcpipPage());
    m_pages->addWidget(createGprsPage());

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Address"), m_address);
    fields->addRow(QStringLiteral("Name"), m_name);
    fields->addRow(QStringLiteral("Location"), m_location);
    fields->addRow(QStringLiteral("Group"), m_group);
    fields->addRow(QStringLiteral("Interface"), m_interface);
    auto *editLayout = new QVBoxLayout(m_editArea);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addLayout(fields);
    editLayout->addWidget(m_pages);
    editLayout->addStretch();

    auto *buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_new = button("btnNew", QStringLiteral("New"));
    m_edit = button("btnEdit", QStringLiteral("Edit"));
    m_save = button("btnSave", QStringLiteral("Save"));
    m_delete = button("btnDelete", QStringLiteral("Delete"));
    buttons->addStretch();
    QPushButton *close = button("btnClose", QStringLiteral("Close"));
    connect(m_new, &QPushButton::clicked, this, &TAddressForm::btnNewClick);
    connect(m_edit, &QPushButton::clicked, this, &TAddressForm::btnEditClick);
    connect(m_save, &QPushButton::clicked, this, &TAddressForm::btnSaveClick);
    connect(m_delete, &QPushButton::clicked, this, &TAddressForm::btnDeleteClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_editArea, 1);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    // Comes last because fillList runs selectionChanged, which touches the fields on the three
    // pages and the Edit, Save and Delete buttons.
    load();
    fillList();
    clearFields();
}

QWidget *TAddressForm::createComPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("COM"));
    m_port = editableCombo("cbComPort", page);
    m_port->addItems(MachineSerialPorts());
    // editingFinished comes on Enter or when the focus leaves, so the port name is normalised once
    // typed and not at each key.
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, &TAddressForm::leavePort);
    m_baudRate = editableCombo("cbBaudRate", page);
    m_baudRate->addItems(TSetupCommModel::BaudRates());
    m_baudRate->setValidator(digitsOnly(m_baudRate));
    m_phone = lineEdit("edPhone", page);
    m_phone->setValidator(digitsOnly(m_phone));
    m_comLabels[0] = label("lblComPort", page);
    m_comLabels[1] = label("lblBaudRate", page);
    m_comLabels[2] = label("lblPhone", page);
    auto *form = new QFormLayout(page);
    form->addRow(m_comLabels[0], m_port);
    form->addRow(m_comLabels[1], m_baudRate);
    form->addRow(m_comLabels[2], m_phone);
    return page;
}

QWidget *TAddressForm::createTcpipPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TCPIP"));
    m_remoteHost = lineEdit("edRemoteHost", page);
    m_remotePort = lineEdit("edRemotePort", page);
    m_tcpipLabels[0] = label("lblRemoteHost", page);
    m_tcpipLabels[1] = label("lblRemotePort", page);
    auto *form = new QFormLayout(page);
    form->addRow(m_tcpipLabels[0], m_remoteHost);
    form->addRow(m_tcpipLabels[1], m_remotePort);
    return page;
}

QWidget *TAddressForm::createGprsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("GPRS"));
    m_dtu[0] = editableCombo("cbDtuName", page);
    m_dtu[1] = editableCombo("cbDtuIp", page);
    m_dtu[2] = editableCombo("cbDtuPhone", page);
    m_gprsLabels[0] = label("lblDtuName", page);
    m_gprsLabels[1] = label("lblDtuIp", page);
    m_gprsLabels[2] = label("lblDtuPhone", page);
    auto *form = new QFormLayout(page);
    for (int i = 0; i < 3; ++i)
        form->addRow(m_gprsLabels[i], m_dtu[i]);
    return page;
}

void TAddressForm::load()
{
    try {
        m_book.SetRows(m_file.Load());
    } catch (const Exception &e) {
        // When Load throws, the call to SetRows above is never made, so the book is emptied here
        // and the window still opens.
        m_book.SetRows({});
        showMessage(this, e.message());
    }
}

void TAddressForm::Execute()
{
    m_book.ResetSortState();
    fillList();
    clearFields();
    exec();
}

// QDialog sends accept, reject and the window's close button through here, so the book is saved
// whichever way the user leaves. A failed save is reported but does not keep the window open.
void TAddressForm::done(int result)
{
    try {
        m_file.Save(m_book.SignsForSaving());
    } catch (const Exception &e) {
        QMessageBox::critical(this, QApplication::applicationDisplayName(), e.message());
    }
    fillList();
    QDialog::done(result);
}

void TAddressForm::fillList()
{
    // Clearing the list would otherwise send itemSelectionChanged while the rows are being
    // replaced. selectionChanged is called once by hand at the end instead; with nothing selected
    // by then, it blanks the fields and turns Edit, Delete and Save off.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const TCommSign &s : m_book.Rows())
        m_list->addTopLevelItem(new QTreeWidgetItem(signColumns(s)));
    fillGroups();
    selectionChanged();
}

void TAddressForm::fillGroups()
{
    // Clearing an editable combo box empties its edit line as well, and addItems then puts the
    // first group there, so the text is kept aside and put back.
    const QString text = m_group->currentText();
    m_group->clear();
    m_group->addItems(m_book.Groups());
    m_group->setEditText(text);
}

void TAddressForm::selectRow(int row)
{
    m_list->clearSelection();
    // A row outside the list yields no item and leaves nothing selected. Signals stay on, so
    // selecting an item brings its sign into the fields.
    if (QTreeWidgetItem *item = m_list->topLevelItem(row)) {
        item->setSelected(true);
        m_list->setCurrentItem(item);
    }
}

int TAddressForm::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // With two rows selected, as with none, the result is -1, so editing and deleting work on
    // exactly one sign.
    return selected.size() == 1 ? m_list->indexOfTopLevelItem(selected.first()) : -1;
}

void TAddressForm::selectionChanged()
{
    const int row = selectedRow();
    if (row >= 0)
        showSign(m_book.Rows().at(row));
    else
        clearFields();
    // Whatever was being typed is given up: the fields turn read-only, and Save stays off until
    // New or Edit opens an entry again.
    setFieldsEnabled(false);
    m_edit->setEnabled(row >= 0);
    m_delete->setEnabled(row >= 0);
    m_save->setEnabled(false);
}

void TAddressForm::showSign(const TCommSign &s)
{
    {
        // The blocker keeps interfaceChosen from running, since it could write the default port
        // and baud rate into the fields. An interface that is not in the list gives index -1 and
        // an empty choice.
        const QSignalBlocker blocker(m_interface);
        m_interface->setCurrentIndex(m_interface->findText(s.Interface));
    }
    showInterface(s.Interface);
    m_address->setText(s.Address);
    m_name->setText(s.Name);
    m_location->setText(s.Location);
    m_group->setEditText(s.Group);
    // Fields on the hidden pages are blanked too; otherwise values of the sign shown before could
    // turn up when the user switches the interface.
    m_port->setEditText(QString());
    m_baudRate->setEditText(QString());
    m_phone->clear();
    m_remoteHost->clear();
    m_remotePort->clear();
    for (QComboBox *dtu : m_dtu)
        dtu->setEditText(QString());
    switch (TAddressBook::PageOf(s.Interface)) {
    case TParameterPage::Com:
        m_port->setEditText(s.Parameter1);
        m_baudRate->setEditText(s.Parameter2);
        m_phone->setText(s.Parameter3);
        break;
    case TParameterPage::Tcpip:
        m_remoteHost->setText(s.Parameter1);
        m_remotePort->setText(s.Parameter2);
        break;
    case TParameterPage::Gprs:
        m_dtu[0]->setEditText(s.Parameter1);
        m_dtu[1]->setEditText(s.Parameter2);
        m_dtu[2]->setEditText(s.Parameter3);
        break;
    }
}

void TAddressForm::clearFields()
{
    TCommSign blank;
    blank.Interface = kDefaultInterface;
    showSign(blank);
}

void TAddressForm::setFieldsEnabled(bool enabled)
{
    m_editArea->setEnabled(enabled);
}

void TAddressForm::showInterface(const QString &interface)
{
    m_shownInterface = interface;
    const TParameterPage page = TAddressBook::PageOf(interface);
    m_pages->setCurrentIndex(int(page));
    const QStringList labels = TAddressBook::ParameterLabels(interface);
    QLabel *const *shown = page == TParameterPage::Com     ? m_comLabels
                           : page == TParameterPage::Tcpip ? m_tcpipLabels
                                                           : m_gprsLabels;
    // The TCPIP page has two labels and its array two entries, so a third step would read past the
    // end. ParameterLabels has to give at least this many texts.
    const int count = page == TParameterPage::Tcpip ? 2 : 3;
    for (int i = 0; i < count; ++i)
        shown[i]->setText(labels[i]);
    const bool modem = interface == u"MODEM";
    m_comLabels[2]->setVisible(modem);
    m_phone->setVisible(modem);
}

void TAddressForm::interfaceChosen()
{
    const QString interface = m_interface->currentText();
    const bool wasTcpip = m_shownInterface == u"TCPIP";
    // Defaults return only when the choice goes into or out of TCPIP. RS232 to RS485, or to GPRS,
    // keeps the typed port and baud rate; RS232 to TCPIP, or TCPIP to MODEM, sets COM1 and 9600
    // and clears the remote host and port.
    if ((interface == u"TCPIP") != wasTcpip) {
        m_port->setEditText(kDefaultPort);
        m_baudRate->setEditText(kDefaultBaudRate);
        m_remoteHost->clear();
        m_remotePort->clear();
    }
    showInterface(interface);
}

void TAddressForm::leavePort()
{
    m_port->setEditText(NormalizeComPort(m_port->currentText()));
}

TCommSign TAddressForm::fieldsShown() const
{
    TCommSign s;
    s.Address = m_address->text();
    s.Name = m_name->text();
    s.Location = m_location->text();
    s.Group = m_group->currentText();
    s.Interface = m_interface->currentText();
    // Only the page of the chosen interface is read, so text left on another page is not saved.
    // For TCPIP the host goes to Parameter1 and the port to Parameter2, and Parameter3 is left
    // alone.
    switch (TAddressBook::PageOf(s.Interface)) {
    case TParameterPage::Com:
        s.Parameter1 = m_port->currentText();
        s.Parameter2 = m_baudRate->currentText();
        // The phone field is hidden for other interfaces but may still hold a number typed while
        // MODEM was chosen.
        if (s.IsModem())
            s.Parameter3 = m_phone->text();
        break;
    case TParameterPage::Tcpip:
        s.Parameter1 = m_remoteHost->text();
        s.Parameter2 = m_remotePort->text();
        break;
    case TParameterPage::Gprs:
        s.Parameter1 = m_dtu[0]->currentText();
        s.Parameter2 = m_dtu[1]->currentText();
        s.Parameter3 = m_dtu[2]->currentText();
        break;
    }
    return s;
}

void TAddressForm::btnNewClick()
{
    {
        // The handler is held back, so the Edit and Delete buttons, which it would set, are turned
        // off by hand below.
        const QSignalBlocker blocker(m_list);
        m_list->clearSelection();
    }
    m_book.BeginNew();
    clearFields();
    m_port->setEditText(kDefaultPort);
    m_baudRate->setEditText(kDefaultBaudRate);
    setFieldsEnabled(true);
    m_save->setEnabled(true);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    // setFocus has no effect on a disabled widget, so the edit area has to be enabled first.
    m_address->setFocus();
}

void TAddressForm::btnEditClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_book.BeginEdit(row);
    setFieldsEnabled(true);
    m_save->setEnabled(true);
    m_address->setFocus();
}

void TAddressForm::btnSaveClick()
{
    int row;
    try {
        row = m_book.SaveEntry(fieldsShown());
    } catch (const Exception &e) {
        // The fields stay enabled with the typed values, so the user can correct them and press
        // Save again.
        showMessage(this, e.message());
        return;
    }
    fillList();
    // The refill dropped the selection; selecting the saved sign again shows its stored values and
    // locks the fields.
    selectRow(row);
}

void TAddressForm::btnDeleteClick()
{
    // The button is enabled only while exactly one row is selected. The refill then leaves nothing
    // selected.
    m_book.Delete(selectedRow());
    fillList();
}

void TAddressForm::columnClicked(int column)
{
    // The book sorts, not the list widget, so that row numbers keep matching between the two.
    // Clicks on the other six columns change nothing.
    if (column == kAddressColumn)
        m_book.SortByColumn(TAddressSortColumn::Address);
    else if (column == kGroupColumn)
        m_book.SortByColumn(TAddressSortColumn::Group);
    else
        return;
    fillList();
}

} // namespace sg
