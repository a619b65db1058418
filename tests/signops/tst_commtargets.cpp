/*
 * Checks how an address book row or the saved communication settings become a TLinkTarget, and the
 * decisions made around it. LinkTargetFor has one form for a TCommSign and one for TCommSettings;
 * both raise an Exception whose message names the source and the bad value, which Outcome turns
 * into text for comparison. Other tests pass settings through a TSettingsStore in a temporary
 * folder and check the fallback to defaults. The rest cover the protocol level in force, half
 * duplex and the group to address.
 */
#include "base/errors.h"
#include "base/version.h"
#include "platform/settingsstore.h"
#include "signops/addressbook.h"
#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/linktarget.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sg;
using TKind = TLinkTarget::TKind;

namespace {

// Sets just the fields a serial link uses. The others keep their defaults, so a comparison with a
// made target also expects defaults there.
TLinkTarget Target(TKind kind, const QString &port, int baud, int address)
{
    TLinkTarget t;
    t.Kind = kind;
    t.Port = port;
    t.BaudRate = baud;
    t.Address = address;
    return t;
}

// Counterpart of Target for links without a COM port: Port and BaudRate stay at their defaults,
// and either host or client may be empty.
TLinkTarget Remote(TKind kind, int address, const QString &host, int port, const QString &client)
{
    TLinkTarget t;
    t.Kind = kind;
    t.Address = address;
    t.Host = host;
    t.RemotePort = port;
    t.GPRSClient = client;
    return t;
}

// The target, or the message of the error raised instead.
QString Outcome(const std::function<TLinkTarget()> &make, TLinkTarget &target)
{
    // When make() throws, the assignment never happens and target keeps its former value. An empty
    // result therefore means success and is the one case in which target may be looked at.
    try {
        target = make();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestCommTargets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressBookEntryGivesItsLink_data()
    {
        QTest::addColumn<TCommSign>("sign");
        QTest::addColumn<TLinkTarget>("target");
        QTest::addColumn<QString>("error");
        const TLinkTarget none;
        // Common start of the error texts; arg() puts the row's address in place of %1, exactly as
        // typed, even if it is not a number.
        const QString entry = "Address book entry \"Hall\" (address \"%1\", group \"G\"): ";

        QTest::newRow("RS232") << TCommSign{"5", "Hall", "", "G", "RS232", "COM3", "19200", ""}
                               << Target(TKind::Serial, "COM3", 19200, 5) << QString();
        QTest::newRow("RS485 device path")
            << TCommSign{"2", "Hall", "", "G", "RS485", "/dev/ttyUSB0", "9600", ""}
            << Target(TKind::Serial, "/dev/ttyUSB0", 9600, 2) << QString();
        // Address 0 is accepted as the broadcast address, and a COM name is put into capitals:
        // "com2" becomes "COM2". The device path in the row above keeps its case.
        QTest::newRow("RS422 broadcast")
            << TCommSign{"0", "Hall", "", "G", "RS422", "com2", "4800", ""}
            << Target(TKind::Serial, "COM2", 4800, 0) << QString();
        // A modem row gives an ordinary serial target; its phone number has no place in the
        // expected fields.
        QTest::newRow("MODEM") << TCommSign{"7", "Hall", "", "G", "MODEM", "COM4", "2400", "0123"}
                               << Target(TKind::Serial, "COM4", 2400, 7) << QString();
        QTest::newRow("TCPIP") << TCommSign{"3", "Hall", "", "G", "TCPIP", "10.1.2.3", "4001", ""}
                               << Remote(TKind::Tcpip, 3, "10.1.2.3", 4001, "") << QString();
        // The DTU name takes precedence over the DTU IP as GPRSClient; the next row shows the IP
        // stepping in when the name is empty. The port is 5005 in both, not the 555 from the row's
        // last field.
        QTest::newRow("GPRS by name")
            << TCommSign{"4", "Hall", "", "G", "GPRS", "dtu1", "10.9.8.7", "555"}
            << Remote(TKind::Gprs, 4, "", 5005, "dtu1") << QString();
        QTest::newRow("GPRS without name")
            << TCommSign{"4", "Hall", "", "G", "GPRS", "", "10.9.8.7", "555"}
            << Remote(TKind::Gprs, 4, "", 5005, "10.9.8.7") << QString();
        QTest::newRow("non-numeric address")
            << TCommSign{"abc", "Hall", "", "G", "RS232", "COM3", "9600", ""} << none
            << entry.arg("abc") + "the address \"abc\" is not a number from 0 to 255.";
        // A valid number is not enough: 300 lies above the limit of 255 and gets the same message
        // as "abc".
        QTest::newRow("address 300")
            << TCommSign{"300", "Hall", "", "G", "TCPIP", "h", "5005", ""} << none
            << entry.arg("300") + "the address \"300\" is not a number from 0 to 255.";
        // The host is a single blank, which has to count as empty.
        QTest::newRow("empty host") << TCommSign{"1", "Hall", "", "G", "TCPIP", " ", "5005", ""}
                                    << none << entry.arg("1") + "the remote host is empty.";
        QTest::newRow("remote port 0")
            << TCommSign{"1", "Hall", "", "G", "TCPIP", "h", "0", ""} << none
            << entry.arg("1") + "the remote port \"0\" is not a number from 1 to 65535.";
        QTest::newRow("unusable port")
            << TCommSign{"1", "Hall", "", "G", "RS232", "COMX", "9600", ""} << none
            << entry.arg("1") + "the COM port \"COMX\" cannot be used.";
        // The modem row has a usable port, so the missing baud rate is what gets reported. The
        // empty value still appears between the quotes.
        QTest::newRow("no baud rate")
            << TCommSign{"1", "Hall", "", "G", "MODEM", "COM1", "", "1"} << none
            << entry.arg("1") + "the baud rate \"\" is not a number from 1 to 4000000.";
        QTest::newRow("GPRS without client")
            << TCommSign{"1", "Hall", "", "G", "GPRS", "", "", "555"} << none
            << entry.arg("1") + "both the DTU name and the DTU IP are empty.";
    }
    void addressBookEntryGivesItsLink()
    {
        QFETCH(TCommSign, sign);
        QFETCH(TLinkTarget, target);
        QFETCH(QString, error);
        TLinkTarget made;
        QCOMPARE(Outcome([&] { return LinkTargetFor(sign); }, made), error);
        // In the error rows made is still default-built and target is the placeholder none, so
        // comparing them would prove nothing.
        if (error.isEmpty())
            QVERIFY(made == target);
    }

    void savedSettingsGiveTheirLink()
    {
        TCommSettings s;
        s.SignAddress = 9;
        s.SignGroup = 4;
        // Port and baud rate were not set, so this also pins the defaults COM1 and 9600. Unlike an
        // address book row, the settings carry a numeric group into the target.
        TLinkTarget t = LinkTargetFor(s);
        QCOMPARE(t.Kind, TKind::Serial);
        QCOMPARE(t.Port, QStringLiteral("COM1"));
        QCOMPARE(t.BaudRate, 9600);
        QCOMPARE(t.Address, 9);
        QCOMPARE(t.Group, 4);

        // ComPort does double duty: the words for JTAG and TCP/IP select that kind of link in
        // either case, while a COM name or device path selects a serial one.
        s.ComPort = "jtag";
        QCOMPARE(LinkTargetFor(s).Kind, TKind::Jtag);
        QCOMPARE(LinkTargetFor(s).Group, 4);

        s.ComPort = "TCPIP";
        t = LinkTargetFor(s);
        QCOMPARE(t.Kind, TKind::Tcpip);
        QCOMPARE(t.Host, TCommSettings::kDefaultRemoteHost);
        QCOMPARE(t.RemotePort, 5005);

        s.ComPort = "/dev/ttyACM0";
        QCOMPARE(LinkTargetFor(s).Port, QStringLiteral("/dev/ttyACM0"));

        s.ComPort = "tcpip";
        s.RemoteHost = "";
        QCOMPARE(Outcome([&] { return LinkTargetFor(s); }, t),
                 QStringLiteral("The remote host of the communication settings is empty."));
        // "COM" without a number is neither a link word nor a usable port, so it is refused, not
        // replaced by a default.
        s.ComPort = "COM";
        QCOMPARE(
            Outcome([&] { return LinkTargetFor(s); }, t),
            QStringLiteral("The COM port \"COM\" of the communication settings cannot be used."));
    }

    void unreadableSettingsKeepTheirDefaults()
    {
        QTemporaryDir dir;
        TSettingsStore store(dir.filePath("s.ini"));
        const TCommSettings defaults;
        // Loading from a store with no values yields the defaults, and the default address 1 is
        // not the broadcast address.
        QCOMPARE(TCommSettings::Load(store).RemoteHost, defaults.RemoteHost);
        QVERIFY(!IsBroadcastAddress(TCommSettings::Load(store)));

        // Text that is no number is dropped without an error, key by key: these four come back as
        // 9600, 5005, 3 and 1.
        for (const char *key : {"BaudRate", "RemotePort", "Protocol", "SignAddress"})
            store.setValue(kMainKey, key, "fast");
        // One above the highest group, 255, which the round trip below accepts. The value is not
        // clamped but falls back to 0.
        store.setValue(kMainKey, "SignGroup", 256);
        store.setValue(kMainKey, "HalfDuplex", "maybe");
        const TCommSettings s = TCommSettings::Load(store);
        QCOMPARE(s.BaudRate, 9600);
        QCOMPARE(s.RemotePort, 5005);
        QCOMPARE(s.Protocol, 3);
        QCOMPARE(s.SignAddress, 1);
        QCOMPARE(s.SignGroup, 0);
        QCOMPARE(s.HalfDuplex, true);
        // Zero is a valid stored address, so it must not be mistaken for an unreadable one and
        // replaced by 1.
        store.setValue(kMainKey, "SignAddress", 0);
        QVERIFY(IsBroadcastAddress(TCommSettings::Load(store)));
    }

    void settingsRoundTripThroughTheStore()
    {
        QTemporaryDir dir;
        TSettingsStore store(dir.filePath("s.ini"));
        TCommSettings s;
        s.ComPort = "TCPIP";
        s.BaudRate = 57600;
        s.SignAddress = 0;
        s.SignGroup = 255;
        // The commas here and in TargetGroup must survive storage. The phone list is joined with
        // line breaks, so "12,34" stays one number.
        s.Phone = "12,34";
        s.PhoneList = {"12,34", "0049 30"};
        s.RemoteHost = "box.lan";
        s.RemotePort = 4001;
        s.Protocol = 1;
        s.TargetGroup = "North, South";
        s.GPRSClient = "dtu";
        s.Save(store);
        QCOMPARE(store.text(kMainKey, "PhoneList", ""), QStringLiteral("12,34\n0049 30"));

        TCommSettings expected = s;
        // s was never given a version, yet the loaded settings carry the current one. Without it
        // the stored protocol 1 would not count and EffectiveProtocol() at the end would give 3.
        expected.SoftwareVersion = VersionNumber();
        const TCommSettings loaded = TCommSettings::Load(store);
        QCOMPARE(loaded.ComPort, expected.ComPort);
        QCOMPARE(loaded.BaudRate, expected.BaudRate);
        QCOMPARE(loaded.SignAddress, expected.SignAddress);
        QCOMPARE(loaded.SignGroup, expected.SignGroup);
        QCOMPARE(loaded.Phone, expected.Phone);
        QCOMPARE(loaded.PhoneList, expected.PhoneList);
        QCOMPARE(loaded.RemoteHost, expected.RemoteHost);
        QCOMPARE(loaded.RemotePort, expected.RemotePort);
        QCOMPARE(loaded.Protocol, expected.Protocol);
        QCOMPARE(loaded.SoftwareVersion, expected.SoftwareVersion);
        QCOMPARE(loaded.TargetGroup, expected.TargetGroup);
        QCOMPARE(loaded.GPRSClient, expected.GPRSClient);
        QCOMPARE(loaded.EffectiveProtocol(), 1);
    }

    void protocolCountsOnlyFromThisVersion()
    {
        // The stored protocol counts if SoftwareVersion equals VersionNumber(); with the default
        // version or one higher the answer is 3. Even with a matching version, 2 is not accepted
        // and gives 3, while 0 is returned as it is.
        TCommSettings s;
        s.Protocol = 0;
        QCOMPARE(s.EffectiveProtocol(), 3);
        s.SoftwareVersion = VersionNumber() + 1;
        QCOMPARE(s.EffectiveProtocol(), 3);
        s.SoftwareVersion = VersionNumber();
        QCOMPARE(s.EffectiveProtocol(), 0);
        s.Protocol = 2;
        QCOMPARE(s.EffectiveProtocol(), 3);
    }

    void halfDuplexDecision_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("halfDuplex");
        // Levels 0 and 3 give half duplex whatever the interface or setting. At level 4 a sign's
        // interface decides, RS485 yes and RS232 no, against the setting; without a sign the
        // setting decides.
        QTest::newRow("level 3, settings") << 3 << "" << false << true;
        QTest::newRow("level 0, RS232") << 0 << "RS232" << false << true;
        QTest::newRow("level 4, RS485") << 4 << "RS485" << false << true;
        QTest::newRow("level 4, RS232") << 4 << "RS232" << true << false;
        QTest::newRow("level 4, settings off") << 4 << "" << false << false;
        QTest::newRow("level 4, settings on") << 4 << "" << true << true;
    }
    void halfDuplexDecision()
    {
        QFETCH(int, protocol);
        QFETCH(QString, interface);
        QFETCH(bool, setting);
        QFETCH(bool, halfDuplex);
        TCommSign sign;
        sign.Interface = interface;
        // An empty interface stands for having no address book row, which the function is told by
        // a null pointer.
        QCOMPARE(DecideHalfDuplex(protocol, interface.isEmpty() ? nullptr : &sign, setting),
                 halfDuplex);
    }

    void targetGroupMustStillExist()
    {
        // With an empty book the saved "A" yields no group; it counts once a row belongs to it.
        // "All" is accepted although no row bears that name, and "Gone" gives an empty string, not
        // an error.
        TAddressBook book;
        TCommSettings s;
        s.TargetGroup = "A";
        QCOMPARE(GetTargetGroup(s, book), QString());
        book.SetRows({{"1", "", "", "A", "RS232", "COM1", "9600", ""}});
        QCOMPARE(GetTargetGroup(s, book), QStringLiteral("A"));
        s.TargetGroup = "All";
        QCOMPARE(GetTargetGroup(s, book), QStringLiteral("All"));
        s.TargetGroup = "Gone";
        QCOMPARE(GetTargetGroup(s, book), QString());
    }
};

QTEST_GUILESS_MAIN(TestCommTargets)
#include "tst_commtargets.moc"
