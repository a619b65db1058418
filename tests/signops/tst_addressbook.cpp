/*
 * Checks the address book of signs: grouping, lookup, the rules for saving an entry, and the two
 * ways of sorting. Rows are either put in at once with SetRows or entered one at a time, where
 * BeginNew or BeginEdit decides which row the following SaveEntry writes. A refused save throws an
 * exception whose message is compared in full, and the rows must stay as they were. Addresses and
 * groups are texts that may or may not be numbers, which is what many of the cases turn on.
 */
#include "base/errors.h"
#include "signops/addressbook.h"
#include "signops/porttext.h"

#include <QTest>

using namespace sg;

namespace {

// The initialisers below go by position, so they must follow the order of TCommSign's members. The
// port or host is the sixth, Parameter1.
TCommSign Serial(const QString &address, const QString &group, const QString &port = "COM1")
{
    return {address, "", "", group, "RS232", port, "9600", ""};
}

TCommSign Tcpip(const QString &address, const QString &group, const QString &host)
{
    return {address, "", "", group, "TCPIP", host, "5005", ""};
}

TCommSign Modem(const QString &name, const QString &phone)
{
    return {"1", name, "", "M", "MODEM", "COM1", "9600", phone};
}

// Returns the message of a refused save, or an empty string when the entry was accepted and is now
// in the book.
QString Refusal(TAddressBook &book, const TCommSign &fields)
{
    try {
        book.SaveEntry(fields);
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

// The member pointer picks the field, so one helper can show the order of the rows by address,
// group or name.
QStringList Column(const TCommSignList &signs, QString TCommSign::*field)
{
    QStringList values;
    for (const TCommSign &s : signs)
        values << s.*field;
    return values;
}

} // namespace

class TestAddressBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupsInOrderOfFirstAppearance()
    {
        TAddressBook book;
        // An empty book lists no groups at all, not even "All".
        QCOMPARE(book.GetGroupNames(), QStringList());
        QVERIFY(!book.GroupExists("All"));

        book.SetRows({Serial("1", "B"), Serial("2", ""), Serial("3", "A"), Serial("4", "B")});
        // The list starts with an empty entry and "All", followed by the groups in the order in
        // which rows first use them. The empty entry is no group, as GroupExists("") shows, but
        // the sign without a group still counts under "All".
        QCOMPARE(book.GetGroupNames(), (QStringList{"", "All", "B", "A"}));
        QVERIFY(book.GroupExists("All"));
        QVERIFY(book.GroupExists("A"));
        QVERIFY(!book.GroupExists(""));
        QVERIFY(!book.GroupExists("C"));
        QCOMPARE(Column(book.GetSigns("B"), &TCommSign::Address), (QStringList{"1", "4"}));
        QCOMPARE(book.GetSigns("All").size(), 4);
    }

    void modemSignsBehindOnePhoneLineStayTogether()
    {
        TAddressBook book;
        book.SetRows({Modem("a", "100"), Serial("5", "M"), Modem("b", "200"), Modem("c", "100"),
                      Modem("d", "100")});
        QCOMPARE(Column(book.GetSigns("All"), &TCommSign::Name),
                 (QStringList{"a", "c", "d", "", "b"}));
    }

    void findByAddressSkipsTextsThatAreNoNumbers()
    {
        TAddressBook book;
        book.SetRows({Serial("x", "A"), Serial("007", "B"), Serial("7", "C")});
        // "007" and "7" are both the number 7; the first match in row order wins, and "x" is
        // passed over.
        QCOMPARE(book.FindByAddress(7)->Group, QStringLiteral("B"));
        QVERIFY(!book.FindByAddress(8));
    }

    void portTextBecomesComAndNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("port");
        // A text without a usable number becomes COM1; this also holds for 0, negative numbers and
        // empty input.
        QTest::newRow("comx") << "comx"
                              << "COM1";
        QTest::newRow("com12") << " com12 "
                               << "COM12";
        QTest::newRow("9") << "9"
                           << "COM9";
        QTest::newRow("0") << "0"
                           << "COM1";
        QTest::newRow("negative") << "COM-3"
                                  << "COM1";
        QTest::newRow("empty") << ""
                               << "COM1";
        // At most three digits are kept, so 1234 turns into 123.
        QTest::newRow("four digits") << "COM1234"
                                     << "COM123";
        // A device path is no COM name and passes through unchanged, with its case kept.
        QTest::newRow("device path") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0";
    }
    void portTextBecomesComAndNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, port);
        QCOMPARE(NormalizeComPort(typed), port);
    }

    void saveRefusesWithTheFieldsLabel_data()
    {
        QTest::addColumn<TCommSign>("fields");
        QTest::addColumn<QString>("message");
        const auto empty = [](const char *label) {
            return QStringLiteral("Field \"%1\" should not be empty!").arg(label);
        };
        // Several fields are empty here and in the next row; the one named first in the message
        // shows the order of the checks, address before port before baud rate.
        QTest::newRow("address") << TCommSign{"", "", "", "A", "RS232", "", "", ""}
                                 << empty("Address");
        QTest::newRow("port") << TCommSign{"1", "", "", "A", "RS232", "", "", ""}
                              << empty("COM Port");
        // A field with just a blank counts as empty.
        QTest::newRow("baud") << TCommSign{"1", "", "", "A", "RS485", "COM1", " ", ""}
                              << empty("Baud Rate");
        QTest::newRow("phone") << TCommSign{"1", "", "", "A", "MODEM", "COM1", "9600", ""}
                               << empty("Phone Number");
        QTest::newRow("host") << TCommSign{"1", "", "", "A", "TCPIP", "", "5005", ""}
                              << empty("Remote Host");
        QTest::newRow("remote port")
            << TCommSign{"1", "", "", "A", "TCPIP", "h", "", ""} << empty("Remote Port");
        QTest::newRow("gprs") << TCommSign{"1", "", "", "A", "GPRS", "", "", ""}
                              << empty("DTU Name");
        QTest::newRow("address 300") << TCommSign{"300", "", "", "A", "RS232", "COM1", "9600", ""}
                                     << "Field \"Address\" should be a number from 0 to 255!";
        QTest::newRow("remote port 70000")
            << TCommSign{"1", "", "", "A", "TCPIP", "h", "70000", ""}
            << "Field \"Remote Port\" should be a number from 1 to 65535!";
        // "All" is reserved for the list of all signs, so no sign may use it as its own group.
        QTest::newRow("group All") << TCommSign{"1", "", "", "All", "RS232", "COM1", "9600", ""}
                                   << "Please input another group name!";
    }
    void saveRefusesWithTheFieldsLabel()
    {
        QFETCH(TCommSign, fields);
        QFETCH(QString, message);
        TAddressBook book;
        book.BeginNew();
        QCOMPARE(Refusal(book, fields), message);
        QVERIFY(book.Rows().isEmpty());
    }

    void tcpipSignsShareAnAddressWhenTheirHostsDiffer()
    {
        TAddressBook book;
        book.BeginNew();
        // SaveEntry returns the index of the row it wrote.
        QCOMPARE(book.SaveEntry(Tcpip("1", "A", "10.0.0.1")), 0);
        book.BeginNew();
        QCOMPARE(book.SaveEntry(Tcpip("1", "A", "host.lan")), 1);
        book.BeginNew();
        // Hosts are compared without regard to case, so this is the same sign as the one before.
        QCOMPARE(Refusal(book, Tcpip("1", "A", "HOST.lan")),
                 QStringLiteral("Sign with this address\u3001group and IP already exists!"));
        book.BeginNew();
        // Addresses are compared as numbers, so "01" equals "1". A serial sign has no host to tell
        // it apart, and it clashes even with TCPIP signs of the same address and group.
        QCOMPARE(Refusal(book, Serial("01", "A")),
                 QStringLiteral("Sign with this address and group already exists!"));
        book.BeginNew();
        // Another group makes the address free again. Index 2 also shows that the two refused
        // entries left no row behind.
        QCOMPARE(book.SaveEntry(Serial("1", "B", "com4")), 2);
        QCOMPARE(book.Rows()[1].Parameter1, QStringLiteral("HOST.LAN"));
        QCOMPARE(book.Rows()[2].Parameter1, QStringLiteral("COM4"));
        QCOMPARE(book.GetGroupNames(), (QStringList{"", "All", "A", "B"}));
    }

    void editingKeepsTheRowAndTheGroupList()
    {
        TAddressBook book;
        book.SetRows({Serial("1", "A", "COM1"), Serial("2", "B")});
        // Changing only the port of a serial sign does not clash with the sign itself.
        book.BeginEdit(0);
        QCOMPARE(book.SaveEntry(Serial("1", "A", "COM5")), 0);
        QCOMPARE(book.Rows()[0].Parameter1, QStringLiteral("COM5"));
        // Moving it onto another sign's address and group does.
        book.BeginEdit(0);
        QCOMPARE(Refusal(book, Serial("2", "B")),
                 QStringLiteral("Sign with this address and group already exists!"));
        book.BeginEdit(0);
        book.SaveEntry(Serial("1", "C"));
        // Group A lost its only sign and disappears; C is added at the end, although its sign is
        // in the first row.
        QCOMPARE(book.Groups(), (QStringList{"B", "C"}));
        book.Delete(1);
        QCOMPARE(book.Groups(), QStringList{"C"});
        QCOMPARE(book.Rows(), TCommSignList{Serial("1", "C")});
    }

    void columnClicksSwitchDirectionAcrossColumns()
    {
        TAddressBook book;
        book.SetRows({Serial("2", "10"), Serial("10", "9"), Serial("x", "b"), Serial("1", "a")});
        // The first click sorts descending, by number, with the address that is no number last.
        book.SortByColumn(TAddressSortColumn::Address);
        QCOMPARE(Column(book.Rows(), &TCommSign::Address), (QStringList{"10", "2", "1", "x"}));
        // The second click, on the other column, sorts ascending: groups as numbers, and the
        // texts that are no numbers keep their order in front.
        book.SortByColumn(TAddressSortColumn::Group);
        QCOMPARE(Column(book.Rows(), &TCommSign::Group), (QStringList{"a", "b", "9", "10"}));
        // Descending, groups compare as text.
        book.SortByColumn(TAddressSortColumn::Group);
        QCOMPARE(Column(book.Rows(), &TCommSign::Group), (QStringList{"b", "a", "9", "10"}));
        // The direction is shared by the columns and flips with each click; after the reset the
        // next click is again a first one and sorts descending.
        book.ResetSortState();
        book.SortByColumn(TAddressSortColumn::Address);
        QCOMPARE(Column(book.Rows(), &TCommSign::Address), (QStringList{"10", "2", "1", "x"}));
    }

    void closingOrdersByPhoneNumberAsText()
    {
        TAddressBook book;
        book.SetRows({Modem("long", "49301234567890"), Serial("1", "A"), Modem("short", "99"),
                      Modem("wide", "4294967297"), Modem("again", "99")});
        const TCommSignList saved = book.SignsForSaving();
        // The sign without a phone number comes first and equal numbers keep their row order. 99
        // stands before 4294967297, which a plain comparison of characters would turn round; cut
        // to 32 bits, the longer number would be 1 and also come out wrong.
        QCOMPARE(Column(saved, &TCommSign::Name),
                 (QStringList{"", "short", "again", "wide", "long"}));
        // The book itself has been reordered, so its rows match the list handed out for saving.
        QCOMPARE(book.Rows(), saved);
    }
};

QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
