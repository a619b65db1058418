/*
 * Checks the model behind the communication setup form without showing a form. Tests write what a
 * user would type straight into the model's public Fields, call the method for the matching event
 * (leaving a field, typing an address, pressing OK) and read the fields back. Settings travel the
 * whole way round: loaded settings go in through Show, are edited in Fields, pass CheckOk and are
 * written by Save. The address book is handed to the model at construction and decides which
 * target groups exist and which connection belongs to an address.
 */
#include "base/version.h"
#include "platform/settingsstore.h"
#include "signops/addressbook.h"
#include "signops/setupcomm.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sg;

namespace {

// One sign for each of four connection kinds, in two groups. The meaning of the later columns
// depends on the kind: the sixth is a port or a host, and the seventh a baud rate, a remote port
// or a GPRS client address. The tests rely on these exact values.
TAddressBook Book()
{
    TAddressBook book;
    book.SetRows({{"1", "", "", "A", "RS485", "COM3", "19200", ""},
                  {"2", "", "", "A", "TCPIP", "BOX.LAN", "4001", ""},
                  {"3", "", "", "B", "GPRS", "", "10.0.0.9", "555"},
                  {"4", "", "", "B", "MODEM", "COM2", "2400", "0123"}});
    return book;
}

} // namespace

class TestSetupComm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showFillsFromTheSettings()
    {
        const TAddressBook book = Book();
        TSetupCommModel model(book);
        TCommSettings s;
        s.Protocol = 1;
        // The stored protocol counts only together with a software version. With the current
        // version index 1 is shown; after the reset below the same settings show index 0, although
        // Protocol is still 1.
        s.SoftwareVersion = VersionNumber();
        s.TargetGroup = "Gone";
        s.PhoneList = {"100", "200"};
        s.SignAddress = 0;
        model.Show(s);
        QCOMPARE(model.Fields.ProtocolIndex, 1);
        // The book has no group "Gone", so the target is shown empty instead of keeping a name
        // that cannot be chosen.
        QCOMPARE(model.Fields.TargetSigns, QString());
        QCOMPARE(model.Fields.Address, QStringLiteral("0"));
        QCOMPARE(model.Fields.PhoneList, s.PhoneList);
        QCOMPARE(model.Fields.RemoteHost, TCommSettings::kDefaultRemoteHost);
        // The empty choice and "All" come first, then each group once, although two signs share
        // each group.
        QCOMPARE(model.TargetChoices(), (QStringList{"", "All", "A", "B"}));

        s.TargetGroup = "B";
        s.SoftwareVersion.reset();
        model.Show(s);
        QCOMPARE(model.Fields.TargetSigns, QStringLiteral("B"));
        QCOMPARE(model.Fields.ProtocolIndex, 0);
    }

    void leavingThePortNormalisesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("port");
        QTest::addColumn<TSetupCommPage>("page");
        QTest::newRow("com7") << "com7"
                              << "COM7" << TSetupCommPage::Default;
        QTest::newRow("7") << "7"
                           << "COM7" << TSetupCommPage::Default;
        // Text that starts like a COM port but has no usable number falls back to COM1, and so
        // does the number 0. A device path is kept as typed, because its case matters.
        QTest::newRow("COMX") << "COMX"
                              << "COM1" << TSetupCommPage::Default;
        QTest::newRow("0") << "0"
                           << "COM1" << TSetupCommPage::Default;
        QTest::newRow("device path") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0" << TSetupCommPage::Default;
        QTest::newRow("tcpip") << "tcpip"
                               << "TCPIP" << TSetupCommPage::Tcpip;
        QTest::newRow("GPRS") << "GPRS"
                              << "GPRS" << TSetupCommPage::Gprs;
        // The leading space shows that the text is trimmed before it is matched, and matching
        // ignores case.
        QTest::newRow("jtag") << " Jtag"
                              << "JTAG" << TSetupCommPage::Jtag;
    }
    void leavingThePortNormalisesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, port);
        QFETCH(TSetupCommPage, page);
        const TAddressBook book;
        TSetupCommModel model(book);
        model.Fields.Port = typed;
        model.LeavePort();
        QCOMPARE(model.Fields.Port, port);
        QCOMPARE(model.Page(), page);
        // A JTAG connection is the one case here that hides the address panel.
        QCOMPARE(model.AddressPanelVisible(), page != TSetupCommPage::Jtag);
    }

    void leavingNumberFieldsReplacesUnreadableText()
    {
        const TAddressBook book;
        TSetupCommModel model(book);
        model.Fields.BaudRate = "fast";
        model.Fields.Address = "";
        model.Fields.Group = "g";
        // Each field has its own fallback: 9600 for the baud rate, 1 for the address and 0 for the
        // group. An empty field counts as unreadable too.
        model.LeaveBaudRate();
        model.LeaveAddress();
        model.LeaveGroup();
        QCOMPARE(model.Fields.BaudRate, QStringLiteral("9600"));
        QCOMPARE(model.Fields.Address, QStringLiteral("1"));
        QCOMPARE(model.Fields.Group, QStringLiteral("0"));
        QVERIFY(TSetupCommModel::AcceptsPhoneChar(u'7'));
        QVERIFY(TSetupCommModel::AcceptsPhoneChar(u','));
        // Backspace arrives as a character, so the filter has to let it through or typed digits
        // could not be deleted.
        QVERIFY(TSetupCommModel::AcceptsPhoneChar(u'\b'));
        QVERIFY(!TSetupCommModel::AcceptsPhoneChar(u'a'));
        QVERIFY(!TSetupCommModel::AcceptsPhoneChar(u'+'));
    }

    void typingAKnownAddressFillsTheSignsConnection()
    {
        const TAddressBook book = Book();
        TSetupCommModel model(book);
        model.Fields.Address = "4";
        model.AddressTyped();
        QCOMPARE(model.Fields.Port, QStringLiteral("COM2"));
        QCOMPARE(model.Fields.BaudRate, QStringLiteral("2400"));
        QCOMPARE(model.Fields.Phone, QStringLiteral("0123"));
        model.Fields.Address = "2";
        model.AddressTyped();
        QCOMPARE(model.Fields.RemoteHost, QStringLiteral("BOX.LAN"));
        QCOMPARE(model.Fields.RemotePort, QStringLiteral("4001"));
        // Filling in a TCPIP sign touches the remote fields alone; the port is still COM2 from
        // sign 4, looked up just before.
        QCOMPARE(model.Fields.Port, QStringLiteral("COM2"));
        model.Fields.Address = "3";
        model.AddressTyped();
        QCOMPARE(model.Fields.GPRSClient, QStringLiteral("10.0.0.9"));
    }

    void enableRules()
    {
        const TAddressBook book = Book();
        TSetupCommModel model(book);
        // A default-constructed value describes the idle form, so a change to the struct's
        // defaults must match what a fresh model reports.
        TSetupCommEnables idle;
        QVERIFY(model.Enables() == idle);
        QVERIFY(!idle.HangUp && !idle.HalfDuplex);

        // With a target group chosen the connection comes from the book, so the single-sign fields
        // are switched off and just the protocol and the target itself stay editable.
        model.Fields.TargetSigns = "A";
        TSetupCommEnables e = model.Enables();
        QVERIFY(e.Protocol && e.TargetSigns);
        QVERIFY(!e.Port && !e.Address && !e.Group && !e.BaudRate && !e.Phone);
        QVERIFY(!e.RemoteHost && !e.RemotePort && !e.Dial && !e.HangUp && !e.HalfDuplex);

        model.Fields.TargetSigns.clear();
        model.SetModemConnected(true);
        // Values are given by position, so reordering the struct's members would silently change
        // which control is expected to be enabled.
        TSetupCommEnables onlyHangUp{false, false, false, false, false, false,
                                     false, false, false, false, true,  false};
        QVERIFY(model.Enables() == onlyHangUp);

        // The connection is cleared first, since a connected modem would disable the address too
        // and hide the effect of dialling. While dialling, HangUp stays available; once hanging up
        // has begun it is not.
        model.SetModemConnected(false);
        model.SetDialState(TDialState::Dialling);
        e = model.Enables();
        QVERIFY(!e.Protocol && !e.TargetSigns && !e.Port && !e.BaudRate && !e.Phone && !e.Dial);
        QVERIFY(e.HangUp && e.Address);
        model.SetDialState(TDialState::HangingUp);
        QVERIFY(!model.Enables().HangUp);
    }

    void okRefusesWhatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing group") << "Gone"
                                       << "1"
                                       << "COM1"
                                       << "h"
                                       << "Target signs \"Gone\" does not exist.";
        QTest::newRow("address 300") << ""
                                     << "300"
                                     << "COM1"
                                     << "h"
                                     << "Sign Address must be a number from 0 to 255.";
        QTest::newRow("no host") << ""
                                 << "1"
                                 << "TCPIP"
                                 << " "
                                 << "Remote Host should not be empty.";
        // The address "x" is accepted because the target is "All", so no single address is needed.
        // The row above shows that a host of blanks counts as empty.
        QTest::newRow("accepted") << "All"
                                  << "x"
                                  << "TCPIP"
                                  << "h"
                                  << "";
    }
    void okRefusesWhatCannotBeUsed()
    {
        QFETCH(QString, target);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, host);
        QFETCH(QString, message);
        const TAddressBook book = Book();
        TSetupCommModel model(book);
        model.Fields.TargetSigns = target;
        model.Fields.Address = address;
        model.Fields.Port = port;
        model.Fields.RemoteHost = host;
        const std::optional<TSetupCommRefusal> refusal = model.CheckOk();
        QCOMPARE(refusal ? refusal->Message : QString(), message);
    }

    void savingWritesEveryKey()
    {
        QTemporaryDir dir;
        TSettingsStore store(dir.filePath("s.ini"));
        const TAddressBook book = Book();
        TSetupCommModel model(book);
        // Loading from a store with no file behind it yet gives the defaults, so the keys not
        // edited below, such as RemoteHost and RemotePort, are expected to hold default values.
        model.Show(TCommSettings::Load(store));
        model.Fields.ProtocolIndex = 2;
        model.Fields.Port = "/dev/ttyUSB1";
        model.Fields.Address = "12";
        model.Fields.Group = "3";
        model.Fields.BaudRate = "38400";
        model.Fields.PhoneList = {"100"};
        model.Fields.Phone = " 200 ";
        model.Fields.TargetSigns = "B";
        QVERIFY(!model.CheckOk());
        model.Save(store);

        // Index 2 is written as protocol 0, and the final check reads it back as 0. The fallback
        // of -1 makes a key that was not written fail the comparison.
        QCOMPARE(store.intValue(kMainKey, "Protocol", -1), 0);
        QCOMPARE(store.value(kMainKey, "SoftwareVersion", 0).toUInt(), VersionNumber());
        QCOMPARE(store.text(kMainKey, "ComPort", ""), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(store.intValue(kMainKey, "SignAddress", -1), 12);
        QCOMPARE(store.intValue(kMainKey, "SignGroup", -1), 3);
        QCOMPARE(store.intValue(kMainKey, "BaudRate", -1), 38400);
        QCOMPARE(store.text(kMainKey, "Phone", ""), QStringLiteral("200"));
        // The phone number is trimmed and then added to the list, one number per line. The second
        // save below must not add 200 again.
        QCOMPARE(store.text(kMainKey, "PhoneList", ""), QStringLiteral("100\n200"));
        QCOMPARE(store.text(kMainKey, "TargetGroup", ""), QStringLiteral("B"));
        QCOMPARE(store.text(kMainKey, "RemoteHost", ""), TCommSettings::kDefaultRemoteHost);
        QCOMPARE(store.intValue(kMainKey, "RemotePort", -1), 5005);
        QVERIFY(store.contains(kMainKey, "GPRSClient"));
        QVERIFY(!store.contains(kMainKey, "HalfDuplex"));

        model.Save(store);
        QCOMPARE(store.text(kMainKey, "PhoneList", ""), QStringLiteral("100\n200"));
        QCOMPARE(TCommSettings::Load(store).EffectiveProtocol(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSetupComm)
#include "tst_setupcomm.moc"
