/*
 * Enters one sign into the address book window as a user would, then checks the saved file and a
 * second window opened on it. The window is modal, so the whole sequence is queued on a timer and
 * runs inside Execute(). Widgets are found by their object names, and what they show is collected
 * in local variables that are compared once the window has closed.
 */
#include "signops/addressbookfile.h"
#include "signops/ui/addressform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace sg;

namespace {

// Ends the test program when the name is unknown, so callers can use the result without a null
// check.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Call this before the click that opens the box, because that click does not return until the box
// is closed. The timer fires in the box's own event loop, notes the text and accepts it.
void answerNextMessageBox(QStringList *seen)
{
    QTimer::singleShot(0, [seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *seen << box->text();
            box->accept();
        }
    });
}

void click(QObject *form, const char *button)
{
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
}

// Joins the cells with a bar, so an empty cell shows as two bars in a row.
QStringList rowTexts(QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class TestAddressForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewEntryIsSavedToTheFileWhenTheWindowCloses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kor2006/AddressBook.dat");
        // The temporary directory starts empty, so saving also has to create the Kor2006 folder.
        TAddressForm form{TAddressBookFile(path)};
        QStringList messages, defaults, phoneLabel;
        bool savedShownDisabled = false, editEnabled = false;
        QTimer::singleShot(0, [&] {
            click(&form, "btnNew");
            defaults << child<QComboBox>(&form, "cbInterface")->currentText()
                     << child<QComboBox>(&form, "cbComPort")->currentText()
                     << child<QComboBox>(&form, "cbBaudRate")->currentText();
            // The first save fails on the empty address, the second on the phone number that MODEM
            // requires, and the third goes through without a message.
            answerNextMessageBox(&messages);
            click(&form, "btnSave");

            child<QLineEdit>(&form, "edAddress")->setText("7");
            child<QLineEdit>(&form, "edName")->setText("Hall");
            child<QComboBox>(&form, "cbGroup")->setCurrentText("A");
            child<QComboBox>(&form, "cbInterface")->setCurrentText("MODEM");
            phoneLabel << child<QLabel>(&form, "lblPhone")->text();
            // Typed in lower case on purpose: the saved entry must hold COM3.
            child<QComboBox>(&form, "cbComPort")->setCurrentText("com3");
            answerNextMessageBox(&messages);
            click(&form, "btnSave");
            child<QLineEdit>(&form, "edPhone")->setText("0123");
            click(&form, "btnSave");
            savedShownDisabled = !child<QLineEdit>(&form, "edAddress")->isEnabled() &&
                                 child<QLineEdit>(&form, "edAddress")->text() == u"7";
            editEnabled = child<QPushButton>(&form, "btnEdit")->isEnabled();
            click(&form, "btnClose");
        });
        form.Execute();
        // Compared only now, since a failing QCOMPARE inside the lambda would merely leave the
        // lambda.
        QCOMPARE(defaults, (QStringList{"RS232", "COM1", "9600"}));
        QCOMPARE(phoneLabel, QStringList{"Phone Number"});
        QCOMPARE(messages, (QStringList{"Field \"Address\" should not be empty!",
                                        "Field \"Phone Number\" should not be empty!"}));
        QVERIFY(savedShownDisabled);
        QVERIFY(editEnabled);

        const TCommSign entry{"7", "Hall", "", "A", "MODEM", "COM3", "9600", "0123"};
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(DecodeAddressBook(file.readAll()), TCommSignList{entry});

        // A new window on the same path shows that the entry and its group come back from the
        // file.
        TAddressForm reloaded{TAddressBookFile(path)};
        QCOMPARE(reloaded.Book().Rows(), TCommSignList{entry});
        QCOMPARE(rowTexts(child<QTreeWidget>(&reloaded, "lvSigns")),
                 QStringList{"7|Hall||A|MODEM|COM3|9600|0123"});
        QCOMPARE(reloaded.Book().Groups(), QStringList{"A"});
    }
};

QTEST_MAIN(TestAddressForm)
#include "tst_addressform.moc"
