// The send job's pure parts: the clock commands of both protocol levels, the information
// lines of both readers with their bounds, the snapshot picture, the names of a file set and
// the stored Adjust Time clock.
#include "base/errors.h"
#include "platform/settingsstore.h"
#include "signops/commthread.h"
#include "signops/sendcommands.h"

#include <QBuffer>
#include <QTest>

using namespace sg;

namespace {

// QBuffer writes straight into data, so the result is a complete in-memory BMP file, headers
// included, which the damaged-picture rows can cut or patch.
QByteArray bitmapOf(const QImage &picture)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return data;
}

// Turns a thrown sg exception into its message so that refusals compare as plain strings. An empty
// result means the call returned normally; other exception types are not caught here.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.message();
    }
    return {};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, whose QFETCH names and types must match the added columns.
class TestSendCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clockCommands_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The text form is date, time and one weekday digit, Sunday being 0. The byte form follows
        // 0x42 with second, minute, hour, weekday, day, month and year minus 2000: here 03 05 09
        // 00 07 01 18, where 0x18 is 24 for 2024.
        QTest::newRow("Sunday morning")
            << QDateTime(QDate(2024, 1, 7), QTime(9, 5, 3)) << QByteArray("settime 202401070905030")
            << QByteArray::fromHex("4203050900070118"
                                   "00");
        QTest::newRow("Thursday night")
            << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))
            << QByteArray("settime 209912312359594") << QByteArray::fromHex("423b3b17041f0c6300");
        QTest::newRow("first day of 2000")
            << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)) << QByteArray("settime 200001010000006")
            << QByteArray::fromHex("420000000601010000");
    }
    void clockCommands()
    {
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(SetTimeCommandText(time), text);
        QCOMPARE(SetClockCommandBytes(time), bytes);
    }

    // The old command's year byte cannot hold these: refused, never wrapped.
    void oldClockRefusesYearsItCannotHold()
    {
        // The year is kept as an offset from 2000 in one byte, so 1999 would need -1 and 2256
        // would need 256: the nearest years on either side of the range.
        for (int year : {1999, 2256})
            QVERIFY(!failureOf([year] {
                         SetClockCommandBytes(QDateTime(QDate(year, 6, 1), QTime(12, 0)));
                     }).isEmpty());
    }

    void infoText_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("up to END") << QByteArray("Model: S1\r\nFirmware: 3.1\r\nEND\r\nafter\r")
                                   << QStringList{"Model: S1", "Firmware: 3.1"};
        QTest::newRow("without END")
            << QByteArray("Model: S1\rMemory: 4096\r") << QStringList{"Model: S1", "Memory: 4096"};
        QTest::newRow("last line unended") << QByteArray("a\rb") << QStringList{"a", "b"};
        // Carriage returns end the lines and line feeds are dropped, so this input is one unended
        // line, "ab".
        QTest::newRow("line feeds only") << QByteArray("a\nb\n") << QStringList{"ab"};
        QTest::newRow("empty lines kept") << QByteArray("a\r\rb\r") << QStringList{"a", "", "b"};
        QTest::newRow("nothing") << QByteArray() << QStringList();
    }
    void infoText()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        QCOMPARE(InfoLinesFromText(data), lines);
    }

    void infoTextStopsAtLineBound()
    {
        const QStringList lines = InfoLinesFromText(QByteArray("x\r").repeated(kMaxInfoLines + 50));
        QCOMPARE(lines.size(), kMaxInfoLines);
    }

    // Bytes below 32 are dropped, the "END" line ends the reply, and a sign that never sends
    // it is stopped by the bounds.
    void oldInfoReader()
    {
        TOldInfoReader reader;
        bool ended = false;
        // The literal is split because a hex escape takes every hex digit that follows: "\x01el"
        // would be read as the byte 0x1E and "l".
        for (const char c : QByteArray("Mod\x01"
                                       "el\r\nS1\n\nEND\n"))
            if (!ended)
                ended = reader.Add(uint8_t(c));
        QVERIFY(ended);
        // A line feed ends a line here although it is below 32, while the carriage return is
        // dropped. Two line feeds in a row give the empty third line, and END itself is not
        // stored.
        QCOMPARE(reader.Lines(), (QStringList{"Model", "S1", ""}));

        // Both loops below can end only by an exception, so a reader without bounds would hang the
        // test rather than fail it.
        TOldInfoReader endless;
        QVERIFY(!failureOf([&endless] {
                     for (;;)
                         endless.Add('x');
                 }).isEmpty());
        TOldInfoReader manyLines;
        QVERIFY(!failureOf([&manyLines] {
                     for (;;)
                         manyLines.Add('\n');
                 }).isEmpty());
        QCOMPARE(manyLines.Lines().size(), kMaxInfoLines);
    }

    void snapshotPicture()
    {
        QImage screen(96, 16, QImage::Format_RGB32);
        screen.fill(Qt::black);
        screen.setPixel(5, 3, qRgb(255, 0, 0));
        const QImage read = SnapshotFromBitmap(bitmapOf(screen));
        QCOMPARE(read.size(), QSize(96, 16));
        QCOMPARE(read.pixel(5, 3), qRgb(255, 0, 0));
        QCOMPARE(read.pixel(6, 3), qRgb(0, 0, 0));
    }

    void damagedSnapshots_data()
    {
        QTest::addColumn<QByteArray>("data");
        QImage small(4, 4, QImage::Format_RGB32);
        small.fill(Qt::white);
        const QByteArray good = bitmapOf(small);
        QByteArray huge = good;
        // Width 100000 in the info header, with the data of a 4×4 picture.
        huge[18] = char(0xA0);
        // 100000 is 0x0186A0, stored low byte first from offset 18; the fourth byte is already 0
        // because the real width is 4.
        huge[19] = char(0x86);
        huge[20] = char(0x01);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a bitmap") << QByteArray("PNG? no, just text");
        QTest::newRow("header only") << good.left(20);
        QTest::newRow("wider than any sign") << huge;
    }
    void damagedSnapshots()
    {
        QFETCH(QByteArray, data);
        QCOMPARE(failureOf([&data] { SnapshotFromBitmap(data); }), "Bad file format");
    }

    void fileNamesOfASend_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("usable") << QStringList{"0000.emb", "00010002.emb", "autorun.rdf"}
                                << QString();
        // Names that differ only in case count as the same, and the message quotes the first
        // spelling.
        QTest::newRow("twice, by case")
            << QStringList{"0000.png", "0000.PNG"} << "File name \"0000.png\" is used twice.";
        QTest::newRow("page number of five digits")
            << QStringList{"000110000.emb"}
            << "File name \"000110000.emb\" is longer than 12 characters.";
        QTest::newRow("channel") << QStringList{"$CMD$"}
                                 << "File name \"$CMD$\" cannot be used on the sign.";
    }
    void fileNamesOfASend()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        QList<TSendDocument::TFile> files;
        for (const QString &name : names)
            files.append({name, "x", {}});
        QCOMPARE(failureOf([&files] { CheckSendFileNames(files); }), message);
    }

    // Works on the shared store, and the order matters: the stored time is ignored until
    // UseSystemTime is false, and once Time is removed the current time is the fallback. The 60
    // seconds allow for the clock moving between the two readings.
    void storedClockTime()
    {
        TSettingsStore &store = TSettingsStore::instance();
        const QDateTime stored(QDate(2024, 1, 7), QTime(9, 5, 3));
        store.setValue("Config", "Time", stored);
        QVERIFY(qAbs(StoredClockTime().secsTo(QDateTime::currentDateTime())) < 60);
        store.setValue("Config", "UseSystemTime", false);
        QCOMPARE(StoredClockTime(), stored);
        store.remove("Config", "Time");
        QVERIFY(qAbs(StoredClockTime().secsTo(QDateTime::currentDateTime())) < 60);
    }
};

// Runs without a GUI application, which QImage does not need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSendCommands)
#include "tst_sendcommands.moc"
