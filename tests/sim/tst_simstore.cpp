// The sign's file store: names from the line reduced to plain names inside the folder, files
// kept across a restart, bounded sizes.

#include "filestore.h"
#include "signharness.h"
#include "wire.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sg::sim;

namespace {

// The fixed stamp of bytes 1 to 5 lets the restart tests compare a reloaded time with the hex text
// 0102030405.
TStoredFile makeFile(QByteArray name, QByteArray data, uint8_t attr = 0)
{
    TStoredFile file;
    file.name = std::move(name);
    file.data = std::move(data);
    file.attr = attr;
    file.time = {1, 2, 3, 4, 5};
    return file;
}

// A file that can't be opened gives "<missing>" instead of an empty array, so a comparison can
// tell an absent file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test it is named after. The tests share no members: each one that needs a store or folder makes
// its own, so they can run in any order.
class TestSimStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainNames_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("plain") << QByteArray("autorun.rdf") << QByteArray("autorun.rdf");
        // The length is passed because a QByteArray made from a bare literal would stop at the
        // first NUL. Here 5 characters and 7 NULs fill the 12 bytes.
        QTest::newRow("padded with NUL")
            << QByteArray("a.txt\0\0\0\0\0\0\0", 12) << QByteArray("a.txt");
        QTest::newRow("twelve characters")
            << QByteArray("abcdefgh.ijk") << QByteArray("abcdefgh.ijk");
        // The name has to end at the NUL before folders are stripped. Taking the last path part
        // first would give "b" instead of "a".
        QTest::newRow("text after the NUL") << QByteArray("a\0/../b", 7) << QByteArray("a");
        QTest::newRow("parent folders") << QByteArray("../../x.sys") << QByteArray("x.sys");
        QTest::newRow("absolute path") << QByteArray("/etc/passwd") << QByteArray("passwd");
        QTest::newRow("backslashes") << QByteArray("..\\..\\win.ini") << QByteArray("win.ini");
        // An empty result means that the field holds no usable name, as in most of the rows from
        // here on.
        QTest::newRow("only a folder") << QByteArray("fonts/") << QByteArray();
        QTest::newRow("dot") << QByteArray(".") << QByteArray();
        QTest::newRow("dot dot") << QByteArray("a/..") << QByteArray();
        QTest::newRow("empty") << QByteArray(12, '\0') << QByteArray();
        QTest::newRow("control character") << QByteArray("a\nb.txt") << QByteArray();
        // At 13 characters the name is one over the limit, and it is refused rather than cut to
        // "thirteen.cha", which could collide with another file.
        QTest::newRow("longer than 12") << QByteArray("thirteen.char") << QByteArray();
    }
    void plainNames()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, plain);
        QCOMPARE(TSimFileStore::plainName(field), plain);
    }

    void filesSurviveARestart()
    {
        QTemporaryDir dir;
        {
            // The inner block destroys this store before the next one opens the same folder, so
            // the second can only know what reached the disk.
            TSimFileStore store(dir.path());
            QVERIFY(store.put(makeFile("os.sys", QByteArray(3000, 'f'), 32)));
            QVERIFY(store.put(makeFile("a.txt", "first")));
            QVERIFY(store.put(makeFile("a.txt", "second")));
        }
        QCOMPARE(readFile(dir.filePath(QStringLiteral("a.txt"))), QByteArray("second"));
        TSimFileStore again(dir.path());
        QCOMPARE(again.fileCount(), 2);
        // The second put of a.txt replaces the first: 3000 bytes of os.sys and 6 of "second" make
        // 3006, with nothing left over from "first".
        QCOMPARE(again.usedBytes(), 3006);
        const TStoredFile *os = again.find("os.sys");
        // QVERIFY leaves the test function on a null pointer, so the lines below may dereference
        // os.
        QVERIFY(os);
        QCOMPARE(os->attr, uint8_t(32));
        QCOMPARE(os->data, QByteArray(3000, 'f'));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(os->time.data()), 5).toHex(),
                 QByteArray("0102030405"));
        QCOMPARE(again.find("a.txt")->data, QByteArray("second"));
    }

    void renameAndRemoveSurviveARestart()
    {
        QTemporaryDir dir;
        {
            TSimFileStore store(dir.path());
            QVERIFY(store.put(makeFile("a.txt", "alpha")));
            QVERIFY(store.put(makeFile("b.txt", "beta")));
            QVERIFY(store.put(makeFile("os.sys", "system", 32)));
            // These four renames must fail: the target exists, is a channel's name, is not a plain
            // name, or the source is missing. None may disturb a.txt, which is renamed afterwards.
            QVERIFY(!store.rename("a.txt", "b.txt"));
            QVERIFY(!store.rename("a.txt", "$CMD$"));
            QVERIFY(!store.rename("a.txt", "../c.txt"));
            QVERIFY(!store.rename("none", "c.txt"));
            QVERIFY(store.rename("a.txt", "c.txt"));
            QVERIFY(store.remove("b.txt"));
            QVERIFY(!store.remove("b.txt"));
            // "alpha" and "system" remain, 5 + 6 = 11 bytes; removing b.txt gave back its 4.
            QCOMPARE(store.usedBytes(), 11);
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b.txt"))));
        TSimFileStore again(dir.path());
        QCOMPARE(again.fileCount(), 2);
        QCOMPARE(again.usedBytes(), 11);
        const TStoredFile *renamed = again.find("c.txt");
        QVERIFY(renamed);
        QCOMPARE(renamed->data, QByteArray("alpha"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(renamed->time.data()), 5).toHex(),
                 QByteArray("0102030405"));
        QCOMPARE(again.find("os.sys")->attr, uint8_t(32));
    }

    void damagedIndexLinesAreSkipped()
    {
        QTemporaryDir dir;
        {
            TSimFileStore store(dir.path());
            QVERIFY(store.put(makeFile("good.txt", "ok")));
        }
        QFile index(dir.filePath(QStringLiteral("sgsim-store.index")));
        // Append mode keeps the valid entry for good.txt, so the test shows that bad lines after
        // it don't cost the good one.
        QVERIFY(index.open(QIODevice::Append));
        index.write("garbage line\n");
        // An entry is the name in hex, the attribute and the time stamp in hex, parted by spaces.
        // Hex lets a test write a name such as ../../etc without upsetting the line format.
        index.write(QByteArray("../../etc").toHex() + " 0 0102030405\n"); // not a plain name
        index.write(QByteArray("gone.txt").toHex() + " 0 0102030405\n");  // no data file
        index.write(QByteArray("x").toHex() + " 999 0102030405\n");       // attribute too big
        index.write(QByteArray("$CMD$").toHex() + " 0 0102030405\n");     // a channel's name
        index.close();
        TSimFileStore store(dir.path());
        QCOMPARE(store.fileCount(), 1);
        QVERIFY(store.find("good.txt"));
    }

    void capacityIsBounded()
    {
        TSimFileStore store;
        // This leaves exactly 10 bytes free, so 11 is the smallest new file that must be refused.
        QVERIFY(store.put(makeFile("big", QByteArray(TSimFileStore::kCapacity - 10, 'b'))));
        QVERIFY(!store.fits("more", 11));
        QVERIFY(!store.put(makeFile("more", QByteArray(11, 'm'))));
        QVERIFY(store.fits("big", TSimFileStore::kCapacity)); // replacing frees the old room
        QVERIFY(store.put(makeFile("big", "small")));
        QCOMPARE(store.usedBytes(), 5);
    }

    void hostileUploadNamesStayInsideTheFolder()
    {
        QTemporaryDir root;
        // The store lies two folders below the temporary root, so "../../up.txt" taken literally
        // would land in the root, where the test can look for it. The test doesn't create
        // store/signs itself.
        const QString inside = root.filePath(QStringLiteral("store/signs"));
        TSimFileStore store(inside);
        TSignHarness h(TSignHarness::atLevel(0), &store);
        const QByteArray data("payload");
        QByteArray command("3");
        // 28 is the size of the file header that follows: 12 name, 1 attribute, 5 time, 2 zero, 4
        // size and 4 more zero bytes. The name "../../up.txt" fills its 12 bytes exactly.
        command += char(28);
        command += simwire::fileHeader("../../up.txt", uint32_t(data.size()));
        command += data;
        simwire::THeader header;
        // THeader defaults to level 3, so the level must be set to match the harness and framing
        // 1.
        header.level = 0;
        h.feed(simwire::packet(1, header, command));
        QCOMPARE(readFile(inside + QStringLiteral("/up.txt")), data);
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("up.txt"))));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("store/up.txt"))));
    }
};

// The guiless main runs without a display. As the Q_OBJECT class is defined in a .cpp file, its
// moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSimStore)
#include "tst_simstore.moc"
