#pragma once

#include "signops/addressbook.h"
#include "signops/addressbookfile.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace sg {

// "Address Book": the signs the user reaches, listed and edited over a TAddressBook. The
// book is read from its file when the window is made and written back whenever it closes.
class TAddressForm : public QDialog {
    Q_OBJECT
public:
    // A file that cannot be read is reported to the user and kept; the book starts empty.
    explicit TAddressForm(TAddressBookFile file = TAddressBookFile(), QWidget *parent = nullptr);

    // Resets the sort order and the edit area, then shows the window modally.
    void Execute();
    const TAddressBook &Book() const { return m_book; }

    void done(int result) override;

private:
    QWidget *createComPage();
    QWidget *createTcpipPage();
    QWidget *createGprsPage();
    void load();
    void fillList();
    void fillGroups();
    void selectRow(int row);
    int selectedRow() const;
    void selectionChanged();
    void showSign(const TCommSign &sign);
    void clearFields();
    void setFieldsEnabled(bool enabled);
    void showInterface(const QString &interface);
    void interfaceChosen();
    void leavePort();
    TCommSign fieldsShown() const;
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void columnClicked(int column);

    TAddressBookFile m_file;
    TAddressBook m_book;
    QString m_shownInterface;
    QTreeWidget *m_list;
    QWidget *m_editArea;
    QLineEdit *m_address;
    QLineEdit *m_name;
    QLineEdit *m_location;
    QComboBox *m_group;
    QComboBox *m_interface;
    QStackedWidget *m_pages;
    QLabel *m_comLabels[3];
    QComboBox *m_port;
    QComboBox *m_baudRate;
    QLineEdit *m_phone;
    QLabel *m_tcpipLabels[2];
    QLineEdit *m_remoteHost;
    QLineEdit *m_remotePort;
    QLabel *m_gprsLabels[3];
    QComboBox *m_dtu[3];
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_save;
    QPushButton *m_delete;
};

} // namespace sg
