/*
 * Exercises the communication and GPRS set-up dialogs on a temporary settings file and address
 * book, with a recording dialler in place of a modem. TFixture builds the dialogs, and whileShown
 * queues the steps that run inside the modal loop of Execute, ExecuteDial or ExecuteHangUp. Those
 * steps fill in fields, note what is shown and close the dialog or report the dialler's result.
 * The checks come after the call returns, on its result, the noted values and the stored settings.
 */
#include "base/version.h"
#include "platform/settingsstore.h"
#include "signops/addressbookfile.h"
#include "signops/modemdialer.h"
#include "signops/ui/addressform.h"
#include "signops/ui/setupcommdlg.h"
#include "signops/ui/setupgprsdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sg;

namespace {

// A wrong name stops the run at once, so the lambdas below can use the result directly.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Runs steps once the dialog's own start-up calls have run inside its modal loop.
void whileShown(std::function<void()> steps)
{
    // The first timer fires along with the calls the dialog queued for its own start; the second
    // is queued behind those. A single timer could run the steps too early, for example before
    // ExecuteDial has started the dialler.
    QTimer::singleShot(0, [steps = std::move(steps)] { QTimer::singleShot(0, steps); });
}

// Answers the next message box and returns its title and text through *seen.
void answerNextMessageBox(QStringList *seen)
{
    // Has to be armed just before the click that brings up the box, because the click doesn't
    // return until the box is closed.
    QTimer::singleShot(0, [seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *seen << box->windowTitle() << box->text();
            box->accept();
        }
    });
}

// Stands in for the modem: it records what the dialog asks for and does nothing by itself. A test
// plays the modem's part by setting connected and calling the stored callbacks.
class TTestDialer : public TModemDialer {
public:
    explicit TTestDialer(TSettingsStore &store) : m_store(store) {}

    bool ModemConnected() const override { return connected; }
    void Start(TMode mode, const QString &phone, TCallbacks c) override
    {
        starts.append({mode, phone});
        // Reads the store at the very moment of the start, to show that the number was saved
        // before dialling and not after.
        savedPhoneAtStart = m_store.text(kMainKey, QStringLiteral("Phone"), QString());
        // Kept so that a test can send Status and Finished whenever it likes. They are unset until
        // the first Start.
        callbacks = std::move(c);
    }
    void Stop() override { ++stops; }
    void SetLinkAddress(int address, int group) override { linkAddress = {address, group}; }

    bool connected = false;
    QList<std::pair<TMode, QString>> starts;
    QString savedPhoneAtStart;
    int stops = 0;
    TCallbacks callbacks;
    // -1, -1 means the dialog has not set an address.
    std::pair<int, int> linkAddress{-1, -1};

private:
    // Only a reference, so the store must outlive the dialler; the tests declare the fixture first
    // for that reason.
    TSettingsStore &m_store;
};

// A private settings file and address book with the groups "A" and "B", and the dialogs.
struct TFixture {
    TFixture()
        : store(dir.filePath("settings.ini")),
          book(TAddressBookFile(writeBook(dir.filePath("AddressBook.dat")))), gprs(store),
          dlg(book, gprs, store)
    {
    }

    // Returns the path it was given so that the file can be written in the middle of the
    // initialiser list, just before TAddressBookFile reads it. A failed write ends the run.
    static QString writeBook(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(EncodeAddressBook({{"1", "", "", "A", "RS485", "COM3", "19200", ""},
                                       {"2", "", "", "B", "TCPIP", "BOX", "4001", ""}})) < 0)
            qFatal("cannot write the address book");
        return path;
    }

    // The order of these members matters: each is built from those above it, and they are
    // destroyed in reverse, so the directory goes last and the dialogs go before the store they
    // use.
    QTemporaryDir dir;
    TSettingsStore store;
    TAddressForm book;
    TSetupGprsDlg gprs;
    TSetupCommDlg dlg;
};

// Whether each control a sign's own connection needs is enabled, in a fixed order.
QList<bool> perSignEnables(QObject *dlg)
{
    // Nine controls, with Dial and Hang up at positions 7 and 8 counted from 0. The lists expected
    // below rely on this order.
    QList<bool> e;
    for (const char *name : {"cbComPort", "edSignAddress", "edSignGroup", "cbBaudRate", "cbPhone",
                             "edRemoteHost", "edRemotePort", "btnDial", "btnHangUp"})
        e << child<QWidget>(dlg, name)->isEnabled();
    return e;
}

} // namespace

class TestSetupCommDlg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leavingThePortNormalisesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("addressPanel");
        // A bare number gains the COM prefix, and input without a usable number, such as "COMX" or
        // "0", falls back to COM1. A device path is kept as typed. Of these ports only JTAG hides
        // the address panel.
        QTest::newRow("com7") << "com7"
                              << "COM7"
                              << "Default" << true;
        QTest::newRow("7") << "7"
                           << "COM7"
                           << "Default" << true;
        QTest::newRow("COMX") << "COMX"
                              << "COM1"
                              << "Default" << true;
        QTest::newRow("0") << "0"
                           << "COM1"
                           << "Default" << true;
        QTest::newRow("device path") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0"
                                     << "Default" << true;
        QTest::newRow("tcpip") << "tcpip"
                               << "TCPIP"
                               << "TCPIP" << true;
        QTest::newRow("jtag") << "jtag"
                              << "JTAG"
                              << "JTAG" << false;
    }
    void leavingThePortNormalisesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, port);
        QFETCH(QString, page);
        QFETCH(bool, addressPanel);
        TFixture f;
        QString shown, shownPage;
        bool panel = false, active = false;
        whileShown([&] {
            // Focus changes are delivered only to an active window, so the steps wait for that.
            // The result is noted and checked outside, as a QVERIFY in here would leave only the
            // lambda and the dialog would stay open.
            active = QTest::qWaitForWindowActive(&f.dlg);
            auto *edit = child<QComboBox>(&f.dlg, "cbComPort")->lineEdit();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            // Moving the focus away is what makes the port field tidy its text and switch the
            // page.
            child<QLineEdit>(&f.dlg, "edSignGroup")->setFocus();
            shown = edit->text();
            shownPage = child<QStackedWidget>(&f.dlg, "pgTransport")->currentWidget()->objectName();
            panel = child<QWidget>(&f.dlg, "pnlAddress")->isVisible();
            f.dlg.reject();
        });
        QVERIFY(!f.dlg.Execute());
        QVERIFY(active);
        QCOMPARE(shown, port);
        QCOMPARE(shownPage, page);
        QCOMPARE(panel, addressPanel);
    }

    void aTargetGroupDisablesThePerSignFields()
    {
        TFixture f;
        TTestDialer dialer(f.store);
        f.dlg.setModemDialer(&dialer);
        QList<bool> withTarget, without;
        bool protocolEnabled = false;
        whileShown([&] {
            auto *target = child<QComboBox>(&f.dlg, "cbTargetSigns");
            // Choosing a group turns off all nine per-sign controls, as the group's signs bring
            // their own connections, while the protocol can still be changed.
            target->setCurrentText("A");
            withTarget = perSignEnables(&f.dlg);
            protocolEnabled = child<QWidget>(&f.dlg, "cbProtocol")->isEnabled();
            target->setCurrentText("");
            without = perSignEnables(&f.dlg);
            f.dlg.reject();
        });
        f.dlg.Execute();
        QCOMPARE(withTarget, QList<bool>(9, false));
        QVERIFY(protocolEnabled);
        // Without a group everything is enabled but Hang up, because the dialler reports no call.
        QCOMPARE(without, (QList<bool>{true, true, true, true, true, true, true, true, false}));
    }

    void okRefusesAMissingGroup()
    {
        TFixture f;
        // "B" is in the address book, so it is shown at the start. It must still be the stored
        // group after the refused OK.
        f.store.setValue(kMainKey, "TargetGroup", "B");
        QStringList seen;
        QString shownAtStart, selected;
        bool focused = false, stillOpen = false, active = false;
        whileShown([&] {
            active = QTest::qWaitForWindowActive(&f.dlg);
            auto *target = child<QComboBox>(&f.dlg, "cbTargetSigns");
            shownAtStart = target->currentText();
            target->setCurrentText("Gone");
            // The click on OK blocks in the error box, so the answer is queued first.
            answerNextMessageBox(&seen);
            QTest::mouseClick(child<QPushButton>(&f.dlg, "btnOK"), Qt::LeftButton);
            // After the refusal the dialog stays open with the focus on the wrong name and all of
            // it selected, ready to be typed over.
            stillOpen = f.dlg.isVisible();
            focused = f.dlg.focusWidget() == target;
            selected = target->lineEdit()->selectedText();
            f.dlg.reject();
        });
        QVERIFY(!f.dlg.Execute());
        QVERIFY(active);
        QCOMPARE(shownAtStart, QStringLiteral("B"));
        QCOMPARE(seen, (QStringList{"Error", "Target signs \"Gone\" does not exist."}));
        QVERIFY(stillOpen);
        QVERIFY(focused);
        QCOMPARE(selected, QStringLiteral("Gone"));
        QCOMPARE(f.store.text(kMainKey, "TargetGroup", ""), QStringLiteral("B"));
    }

    void withAModemConnectedOnlyHangUpIsEnabled()
    {
        TFixture f;
        TTestDialer dialer(f.store);
        dialer.connected = true;
        f.dlg.setModemDialer(&dialer);
        QList<bool> enables;
        whileShown([&] {
            for (const char *name : {"cbProtocol", "cbTargetSigns", "btnTargetSigns"})
                enables << child<QWidget>(&f.dlg, name)->isEnabled();
            enables << perSignEnables(&f.dlg);
            // setText works on a disabled field too, so an address can be set although a connected
            // modem locks it.
            child<QLineEdit>(&f.dlg, "edSignAddress")->setText("9");
            f.dlg.accept();
        });
        QVERIFY(f.dlg.Execute());
        // Three controls here and nine from perSignEnables make twelve; only the last, Hang up, is
        // enabled.
        QCOMPARE(enables, (QList<bool>{false, false, false, false, false, false, false, false,
                                       false, false, false, true}));
        // The live call's link talks to the sign just chosen.
        QCOMPARE(dialer.linkAddress, std::make_pair(9, 0));
    }

    void okSavesTheShownSettings_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("level");
        // The item's position is not the stored value: items 0, 1 and 2 are saved as levels 3, 1
        // and 0.
        QTest::newRow("VAV 3.x") << 0 << 3;
        QTest::newRow("VAV 2.x") << 1 << 1;
        QTest::newRow("VAV 1.x") << 2 << 0;
    }
    void okSavesTheShownSettings()
    {
        QFETCH(int, item);
        QFETCH(int, level);
        TFixture f;
        f.store.setValue(kMainKey, "PhoneList", "100");
        whileShown([&] {
            child<QComboBox>(&f.dlg, "cbProtocol")->setCurrentIndex(item);
            // Typed in lower case and stored as COM3, so OK tidies the port without the field
            // having lost the focus first.
            child<QComboBox>(&f.dlg, "cbComPort")->setCurrentText("com3");
            child<QLineEdit>(&f.dlg, "edSignAddress")->setText("5");
            child<QLineEdit>(&f.dlg, "edSignGroup")->setText("2");
            child<QComboBox>(&f.dlg, "cbBaudRate")->setCurrentText("19200");
            // The blanks around the number are dropped, and 123 is added behind the 100 already in
            // the phone list.
            child<QComboBox>(&f.dlg, "cbPhone")->setCurrentText(" 123 ");
            child<QLineEdit>(&f.dlg, "edRemoteHost")->setText("10.1.2.3");
            child<QLineEdit>(&f.dlg, "edRemotePort")->setText("4001");
            child<QLineEdit>(&f.dlg, "edGPRSClient")->setText("dtu-1");
            QTest::mouseClick(child<QPushButton>(&f.dlg, "btnOK"), Qt::LeftButton);
        });
        QVERIFY(f.dlg.Execute());
        // A key that isn't there comes back as an empty string, so the check on TargetGroup also
        // passes if it was never written.
        const auto stored = [&f](const char *key) {
            return f.store.value(kMainKey, QString::fromLatin1(key), QVariant()).toString();
        };
        QCOMPARE(stored("Protocol").toInt(), level);
        QCOMPARE(stored("ComPort"), QStringLiteral("COM3"));
        QCOMPARE(stored("SignAddress"), QStringLiteral("5"));
        QCOMPARE(stored("SignGroup"), QStringLiteral("2"));
        QCOMPARE(stored("BaudRate"), QStringLiteral("19200"));
        QCOMPARE(stored("Phone"), QStringLiteral("123"));
        QCOMPARE(stored("PhoneList"), QStringLiteral("100\n123"));
        QCOMPARE(stored("RemoteHost"), QStringLiteral("10.1.2.3"));
        QCOMPARE(stored("RemotePort"), QStringLiteral("4001"));
        QCOMPARE(stored("TargetGroup"), QString());
        QCOMPARE(stored("GPRSClient"), QStringLiteral("dtu-1"));
        QCOMPARE(stored("SoftwareVersion").toUInt(), VersionNumber());
        // Checked with contains, because saving must not even create this key.
        QVERIFY(!f.store.contains(kMainKey, "HalfDuplex"));
        // What was saved is what the dialog shows next time.
        QString protocolShown;
        // The stored level has to be turned back into the item it came from, for example 1 into
        // item 1 and 0 into item 2.
        whileShown([&] {
            protocolShown = child<QComboBox>(&f.dlg, "cbProtocol")->currentText();
            f.dlg.reject();
        });
        f.dlg.Execute();
        QCOMPARE(protocolShown, TSetupCommModel::ProtocolItems().at(item));
    }

    void dialRunsThroughTheDiallerAndItsEndPressesOk()
    {
        TFixture f;
        TTestDialer dialer(f.store);
        f.dlg.setModemDialer(&dialer);

        QList<bool> whileDialling;
        bool openAfterCancel = false;
        whileShown([&] {
            for (const char *name : {"cbProtocol", "cbComPort", "cbPhone", "btnDial", "btnHangUp"})
                whileDialling << child<QWidget>(&f.dlg, name)->isEnabled();
            dialer.callbacks.Status("Dialing...");
            // While dialling, a cancel stops the dialler but leaves the dialog open. It closes
            // only when the dialler reports its end, here with no connection, so ExecuteDial
            // returns false.
            f.dlg.reject();
            openAfterCancel = f.dlg.isVisible();
            dialer.callbacks.Finished(TModemDialer::TResult::None);
        });
        QVERIFY(!f.dlg.ExecuteDial("555"));
        // value() gives a default pair when there was no such start, so the test fails in the
        // comparison instead of reading past the list.
        QCOMPARE(dialer.starts.value(0), std::make_pair(TModemDialer::TMode::Dial, QString("555")));
        QCOMPARE(dialer.savedPhoneAtStart, QStringLiteral("555"));
        QCOMPARE(whileDialling, (QList<bool>{false, false, false, false, true}));
        QVERIFY(openAfterCancel);
        QCOMPARE(dialer.stops, 1);
        QCOMPARE(child<QLabel>(&f.dlg, "lblStatus")->text(), QStringLiteral("Dialing..."));

        whileShown([&] {
            // Set before Finished, so the dialler already agrees with the result when the dialog
            // handles it.
            dialer.connected = true;
            dialer.callbacks.Finished(TModemDialer::TResult::Connected);
        });
        // With an empty number the dialog dials the previous one, 555, again.
        QVERIFY(f.dlg.ExecuteDial(QString()));
        QCOMPARE(dialer.starts.value(1).second, QStringLiteral("555"));

        whileShown([&] {
            // The end of a hang-up counts as success as well, so ExecuteHangUp returns true
            // without any button being pressed.
            dialer.connected = false;
            dialer.callbacks.Finished(TModemDialer::TResult::HungUp);
        });
        QVERIFY(f.dlg.ExecuteHangUp());
        QCOMPARE(dialer.starts.value(2).first, TModemDialer::TMode::HangUp);
    }

    void setupGprsSavesThePortAndAutoStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("port");
        QTest::newRow("a port") << "6000" << 6000;
        // Text that is no number, and 70000, which is above the highest port 65535, are both saved
        // as the default 5010.
        QTest::newRow("not a number") << "abc" << 5010;
        QTest::newRow("beyond any port") << "70000" << 5010;
    }
    void setupGprsSavesThePortAndAutoStart()
    {
        QFETCH(QString, typed);
        QFETCH(int, port);
        QTemporaryDir dir;
        TSettingsStore store(dir.filePath("settings.ini"));
        TSetupGprsDlg dlg(store);
        QString shownPort;
        whileShown([&] {
            // The port is noted before it is overwritten. The store is still empty at this point,
            // so the field must show the default.
            auto *edit = child<QLineEdit>(&dlg, "edServicePort");
            shownPort = edit->text();
            edit->setText(typed);
            child<QCheckBox>(&dlg, "cbAutoStart")->setChecked(true);
            dlg.accept();
        });
        QVERIFY(dlg.Execute());
        QCOMPARE(shownPort, QStringLiteral("5010"));
        // The fallback of -1 is no valid port, so a key that was not saved can't pass for one of
        // the expected values.
        QCOMPARE(store.intValue(kMainKey, "GPRSServicePort", -1), port);
        QVERIFY(store.boolValue(kMainKey, "GPRSAutoStart", false));
    }
};

QTEST_MAIN(TestSetupCommDlg)
#include "tst_setupcommdlg.moc"
