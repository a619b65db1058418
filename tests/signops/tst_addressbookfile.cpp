/*
 * Checks that an address book survives the trip to disk and back, and that a damaged one is
 * refused but kept. A TAddressBookFile is bound to one path: Load turns its bytes into a
 * TCommSignList and Save writes such a list back. Expected bytes come from the stored fixture and
 * expected rows from FixtureSigns, so those two must describe the same entries.
 */
#include "base/errors.h"
#include "signops/addressbookfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

QByteArray Fixture()
{
    return ReadAll(QStringLiteral(SG_TEST_DATA "/addressbook.dat"));
}

TCommSignList FixtureSigns()
{
    return {{"1", "Lobby", "Hall \u00e9", "A", "RS485", "COM3", "9600", ""},
            {"12", "Gate", "", "B", "MODEM", "COM1", "19200", "0049301234567"}};
}

} // namespace

class TestAddressBookFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileLivesInTheUsersDataFolder()
    {
        QCOMPARE(TAddressBookFile::DefaultPath(),
                 qEnvironmentVariable("XDG_DATA_HOME") + "/Kor2006/AddressBook.dat");
        TAddressBookFile file;
        // No file yet means an empty list, not an error, so XDG_DATA_HOME must not already hold an
        // address book when this runs.
        QCOMPARE(file.Load(), TCommSignList());
        file.Save(FixtureSigns());
        QCOMPARE(ReadAll(file.Path()), Fixture());
    }

    void fixtureReadsAndWritesBackByteForByte()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("AddressBook.dat");
        WriteAll(path, Fixture());
        TAddressBookFile file(path);
        const TCommSignList signs = file.Load();
        QCOMPARE(signs, FixtureSigns());
        file.Save(signs);
        QCOMPARE(ReadAll(path), Fixture());
    }

    void damagedFileIsRefusedAndKept_data()
    {
        QTest::addColumn<QByteArray>("data");
        // left() returns the whole array if it is shorter, so this row is damaged only while the
        // fixture exceeds 50 bytes.
        QTest::newRow("truncated") << Fixture().left(50);
        QTest::newRow("absurd count") << QByteArray::fromHex("ffffffff0100310000");
        // 01000000 is a count of one, low byte first; the text length ffff then promises far more
        // than the 20 bytes behind it.
        QTest::newRow("absurd text length")
            << QByteArray::fromHex("01000000ffff") + QByteArray(20, '1');
        QTest::newRow("count without entries") << QByteArray::fromHex("03000000");
    }
    void damagedFileIsRefusedAndKept()
    {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const QString path = dir.filePath("AddressBook.dat");
        WriteAll(path, data);
        TAddressBookFile file(path);
        try {
            file.Load();
            QFAIL("a damaged address book was read");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(path) && e.message().contains("cannot be read"),
                     qPrintable(e.message()));
        }
        QCOMPARE(ReadAll(path), data);

        const TCommSignList fresh = {{"3", "New", "", "", "RS232", "COM2", "9600", ""}};
        // The same object that refused the file saves over it: the new list takes the path and the
        // old bytes move to a ".bad-" name.
        file.Save(fresh);
        QCOMPARE(DecodeAddressBook(ReadAll(path)), fresh);
        const QStringList aside =
            QDir(dir.path()).entryList({"AddressBook.dat.bad-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(ReadAll(dir.filePath(aside.first())), data);

        // Only the damaged file is set aside, once.
        file.Save(fresh);
        QCOMPARE(QDir(dir.path()).entryList({"AddressBook.dat.bad-*"}, QDir::Files).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAddressBookFile)
#include "tst_addressbookfile.moc"
