/*
 * Checks the whole way from an address book row or the saved settings to a communication object.
 * LinkTargetFor validates the source and yields a TLinkTarget, then CreateLink builds the link
 * from it. Serial targets give a TSerialComms; TCP/IP, GPRS and JTAG targets raise an Exception
 * saying the link is not available yet. Made reduces either outcome to one string, so the data
 * tables can list links and errors side by side.
 */
#include "base/errors.h"
#include "link/serialcomms.h"
#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/createlink.h"
#include "signops/linktarget.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace sg;

namespace {

// What CreateLink made of a target: "serial PORT BAUD address A group G", or the message
// of the error it raised.
QString Made(const std::function<TLinkTarget()> &target)
{
    // target() is called inside the try block so that errors from LinkTargetFor and from
    // CreateLink both end up as the returned text.
    try {
        const std::unique_ptr<TCommunication> link = CreateLink(target());
        // Port, baud rate, address and group are read through the serial class. The cast pointer
        // is a mere view; the unique_ptr keeps ownership.
        const auto *serial = dynamic_cast<const TSerialComms *>(link.get());
        if (!serial)
            return QStringLiteral("not a serial link");
        return QStringLiteral("serial %1 %2 address %3 group %4")
            .arg(serial->PortName())
            .arg(serial->BaudRate())
            .arg(serial->Address())
            .arg(serial->Group());
    } catch (const Exception &e) {
        return e.message();
    }
}

const QString kEntry =
    QStringLiteral("Address book entry \"Hall\" (address \"%1\", group \"G\"): ");

} // namespace

class TestCreateLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromAnAddressBookRow_data()
    {
        QTest::addColumn<TCommSign>("sign");
        QTest::addColumn<QString>("made");
        // The row's group "G" is a name and does not reach the link, whose numeric group stays 0.
        QTest::newRow("RS232") << TCommSign{"5", "Hall", "", "G", "RS232", "COM3", "19200", ""}
                               << "serial COM3 19200 address 5 group 0";
        QTest::newRow("RS485 on a device")
            << TCommSign{"12", "Hall", "", "G", "RS485", "/dev/ttyUSB0", "9600", ""}
            << "serial /dev/ttyUSB0 9600 address 12 group 0";
        // Modem rows become plain serial links, with the port name in capitals.
        QTest::newRow("MODEM") << TCommSign{"7", "Hall", "", "G", "MODEM", "com4", "2400", "0123"}
                               << "serial COM4 2400 address 7 group 0";
        // This row is valid, so the error comes from CreateLink. The one with a blank host at the
        // end fails earlier, in LinkTargetFor, and so shows the address book message.
        QTest::newRow("TCPIP") << TCommSign{"3", "Hall", "", "G", "TCPIP", "10.1.2.3", "4001", ""}
                               << "The TCP/IP link is not available yet.";
        QTest::newRow("GPRS") << TCommSign{"4", "Hall", "", "G", "GPRS", "dtu1", "10.9.8.7", ""}
                              << "The GPRS link is not available yet.";
        QTest::newRow("non-numeric address")
            << TCommSign{"abc", "Hall", "", "G", "RS232", "COM3", "9600", ""}
            << kEntry.arg("abc") + "the address \"abc\" is not a number from 0 to 255.";
        QTest::newRow("address 300")
            << TCommSign{"300", "Hall", "", "G", "RS485", "COM3", "9600", ""}
            << kEntry.arg("300") + "the address \"300\" is not a number from 0 to 255.";
        QTest::newRow("empty host") << TCommSign{"1", "Hall", "", "G", "TCPIP", " ", "5005", ""}
                                    << kEntry.arg("1") + "the remote host is empty.";
    }
    void fromAnAddressBookRow()
    {
        QFETCH(TCommSign, sign);
        QFETCH(QString, made);
        QCOMPARE(Made([&] { return LinkTargetFor(sign); }), made);
    }

    // JTAG is chosen by the saved port only; the saved group reaches the link.
    void fromTheSavedSettings_data()
    {
        QTest::addColumn<QString>("comPort");
        QTest::addColumn<QString>("made");
        QTest::newRow("RS485 with a group") << "COM2"
                                            << "serial COM2 4800 address 9 group 3";
        QTest::newRow("JTAG") << "jtag"
                              << "The JTAG link is not available yet.";
        QTest::newRow("TCPIP") << "TCPIP"
                               << "The TCP/IP link is not available yet.";
        QTest::newRow("GPRS") << "GPRS"
                              << "The GPRS link is not available yet.";
    }
    void fromTheSavedSettings()
    {
        QFETCH(QString, comPort);
        QFETCH(QString, made);
        TCommSettings settings;
        settings.ComPort = comPort;
        // Baud rate, address and group all differ from their defaults of 9600, 1 and 0, so a value
        // lost on the way would show in the text.
        settings.BaudRate = 4800;
        settings.SignAddress = 9;
        settings.SignGroup = 3;
        QCOMPARE(Made([&] { return LinkTargetFor(settings); }), made);
    }

    void theTimingsReachTheLink()
    {
        TLinkTimings timings;
        timings.DefaultTimeout = 30;
        timings.Tries = 2;
        // A default-built target is enough to get a link. Timeout() must start out at
        // DefaultTimeout, here 30.
        const std::unique_ptr<TCommunication> link = CreateLink(TLinkTarget(), timings);
        QCOMPARE(link->Timings().Tries, 2);
        QCOMPARE(link->Timeout(), 30);
    }
};

QTEST_GUILESS_MAIN(TestCreateLink)
#include "tst_createlink.moc"
