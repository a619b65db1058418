/*
 * Uploads files, aborts a transfer and dials a modem through the real serial link code, with a
 * simulated sign at the other end of the line. A test starts a TSimProcess with options for its
 * level and line faults, opens a TSerialComms on the device it offers, and judges the result by
 * the stored file, the link counters or the error thrown. Nothing of the simulator is shared
 * between tests, but the link statistics and the modem's connected state belong to the whole
 * process, so tests reset them or compare differences.
 */
#include "base/crc.h"
#include "base/errors.h"
#include "link/linkstats.h"
#include "link/modem.h"
#include "link/modemstate.h"
#include "link/serialcomms.h"
#include "signops/closingcommand.h"
#include "support/failure.h"
#include "support/signupload.h"
#include "support/simprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace sg;
using namespace sg::test;

namespace {

// Fast enough that the paced flush of a 100 KB upload takes about a second.
constexpr int kFastLine = 921600;

// Values are in milliseconds. Two of them are tied to tests below: the 250 time-outs must stay
// above the 200 allowed for an abort, and ModemGuard is three times the --guard-ms 50 given to the
// simulated modem.
TLinkTimings e2eTimings()
{
    TLinkTimings t;
    t.DefaultTimeout = 250;
    t.AckTimeout = 250;
    t.DrainQuiet = 5;
    t.DrainLimit = 200;
    t.ModemGuard = 150;
    return t;
}

// The same seed gives the same bytes in every run, so a failure can be repeated. bounded(256)
// yields 0 to 255, so the data can hold bytes that also serve as control bytes on the line.
QByteArray testData(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data(size, '\0');
    for (char &c : data)
        c = char(random.bounded(256));
    return data;
}

// Timings and level are set before Open, so the link already has them when it starts to talk to
// the sign.
std::unique_ptr<TSerialComms> openLink(const QString &device, int level, int baud = kFastLine)
{
    auto link = std::make_unique<TSerialComms>(device, baud);
    link->SetTimings(e2eTimings());
    link->SetFixedProtocol(level);
    link->Open(true);
    return link;
}

// A file that can't be opened gives an empty array, just as an empty file does. Callers compare it
// with data that isn't empty, so a missing file fails the comparison.
QByteArray storedFile(const QTemporaryDir &store, const QString &name)
{
    QFile file(store.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSignLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upload_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("faults");
        const QStringList lossy{"--drop-every", "20", "--corrupt-every", "25"};
        // Three levels with two lines each, and the stale row below, make seven uploads.
        for (int level : {0, 1, 3}) {
            const QByteArray name = "level " + QByteArray::number(level);
            QTest::newRow(name + ", clean line") << level << QStringList{};
            QTest::newRow(name + ", lossy line") << level << lossy;
        }
        QTest::newRow("level 3, stale replies")
            << 3 << QStringList{"--stale-every", "7", "--drop-every", "30"};
    }
    void upload()
    {
        QFETCH(int, level);
        QFETCH(QStringList, faults);
        QTemporaryDir store;
        TSimProcess sim;
        QVERIFY2(sim.start(QStringList{"--level", QString::number(level), "--store", store.path()} +
                           faults),
                 qPrintable(sim.errorText()));
        // The seed follows from the row: level 3 on a lossy line has four fault strings, so 3 + 4
        // = 7.
        const QByteArray data = testData(100 * 1024, quint32(level + faults.size()));
        auto link = openLink(sim.device(), level);
        qint64 progress = 0;
        // The callback overwrites progress instead of adding to it, so the check below needs the
        // last report to be the total, 102400 bytes.
        uploadSignFile(*link, "upload.bin", data, QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)),
                       [&](qint64 sent) { progress = sent; });
        SendClosingCommand(*link, 'y');
        link->Close();
        QCOMPARE(progress, data.size());
        // The simulator is stopped before the stored file is read, so the file can't change any
        // more while it is checked.
        QCOMPARE(sim.stop(), 0);
        const QByteArray stored = storedFile(store, "upload.bin");
        // Size and checksum are compared rather than the contents: the first tells a cut-off file
        // from a damaged one, and neither prints 100 KB on failure.
        QCOMPARE(stored.size(), data.size());
        QCOMPARE(TCRC32::of(stored), TCRC32::of(data));
    }

    void lossyRepliesAreNoticed()
    {
        TSimProcess sim;
        QVERIFY2(sim.start({"--corrupt-every", "3"}), qPrintable(sim.errorText()));
        auto link = openLink(sim.device(), 3);
        // The counters run on from earlier tests, so only their growth from here on counts.
        const int errors = LinkStatistics().ReceiveErrorCount;
        const int received = LinkStatistics().ReceivedPacketCount;
        uploadSignFile(*link, "small.bin", testData(5000, 1));
        QVERIFY(LinkStatistics().ReceiveErrorCount > errors);
        // A lower bound, because replies repeated after damage may raise the count.
        QVERIFY(LinkStatistics().ReceivedPacketCount - received >= 12);
    }

    void olderSign_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("signLevel");
        // In each row the link's fixed level is above the sign's, which must end in
        // ProtocolUnmatched and not in a quiet fall back to the lower level.
        QTest::newRow("VAV 3.x to a VAV 2.x sign") << 3 << 1;
        QTest::newRow("VAV 3.x to a VAV 1.x sign") << 3 << 0;
        QTest::newRow("VAV 2.x to a VAV 1.x sign") << 1 << 0;
    }
    void olderSign()
    {
        QFETCH(int, level);
        QFETCH(int, signLevel);
        TSimProcess sim;
        QVERIFY2(sim.start({"--level", QString::number(signLevel)}), qPrintable(sim.errorText()));
        auto link = openLink(sim.device(), level);
        try {
            uploadSignFile(*link, "old.bin", testData(3000, 2));
            QFAIL("an older sign took the upload");
        } catch (const ESgappException &e) {
            QCOMPARE(e.code(), int(ESgappException::ProtocolUnmatched));
        }
    }

    void abortEndsATransferAtOnce_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 3") << 3;
    }
    void abortEndsATransferAtOnce()
    {
        QFETCH(int, level);
        TSimProcess sim;
        // At 9600 baud and ten bits a byte, 102400 bytes need about 107 seconds, so the transfer
        // is certain to be under way when the abort comes after 700 ms.
        QVERIFY2(sim.start({"--level", QString::number(level), "--baud", "9600"}),
                 qPrintable(sim.errorText()));
        auto link = openLink(sim.device(), level, 9600);
        QElapsedTimer sinceAbort;
        std::atomic<bool> aborted{false};
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            // The clock starts before Abort is called, so the time Abort itself takes is measured
            // too.
            sinceAbort.start();
            aborted = true;
            link->Abort();
        });
        const QString message =
            failureOf([&] { uploadSignFile(*link, "big.bin", testData(100 * 1024, 3)); });
        // Read before the join, so waiting for the thread isn't counted. An upload that ends
        // before the abort leaves the timer invalid, and -1 then fails the check below.
        const qint64 late = sinceAbort.isValid() ? sinceAbort.elapsed() : -1;
        // Must come before the first check: a failing QVERIFY returns from the test, and
        // destroying a thread that hasn't been joined ends the whole program.
        canceller.join();
        QVERIFY(aborted);
        QCOMPARE(message, QStringLiteral("User break."));
        // 200 is less than the 250 of the read time-outs, so an abort noticed only after a full
        // time-out would be too late.
        QVERIFY2(late >= 0 && late < 200, qPrintable(QString::number(late)));
    }

    void modemDial_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("connected");
        QTest::newRow("connect") << "CONNECT 9600" << true;
        QTest::newRow("busy") << "BUSY" << false;
        QTest::newRow("no carrier") << "NO CARRIER" << false;
    }
    void modemDial()
    {
        QFETCH(QString, result);
        QFETCH(bool, connected);
        // An earlier row may have left the connected state set, and it outlives the link.
        ClearModemConnected();
        QTemporaryDir store;
        TSimProcess sim;
        QVERIFY2(sim.start({"--modem", "--modem-result", result, "--guard-ms", "50", "--store",
                            store.path()}),
                 qPrintable(sim.errorText()));
        // The link isn't opened here. Dialling has to open it, leave it open after CONNECT and
        // leave it closed after BUSY or NO CARRIER.
        TSerialComms link(sim.device(), 115200);
        link.SetTimings(e2eTimings());
        link.SetFixedProtocol(3);
        QStringList status;
        TModemDialogue modem(link, link.PortName(), TModemDriver::Dialog,
                             [&](const QString &s) { status.append(s); });
        QCOMPARE(modem.Dial("555 0100"), connected);
        // The result is joined to the last status text, for example "Dialing...CONNECT 9600".
        QCOMPARE(status.last(), "Dialing..." + result);
        QCOMPARE(ModemConnected(), connected);
        QCOMPARE(link.IsOpen(), connected);
        if (!connected)
            return;

        // The call carries the sign's protocol until it is hung up.
        const QByteArray data = testData(3000, 4);
        uploadSignFile(link, "call.bin", data);
        QCOMPARE(storedFile(store, "call.bin"), data);
        modem.HangUp();
        QCOMPARE(status.last(), QStringLiteral("Hanging up...OK"));
        QVERIFY(!ModemConnected());
        QVERIFY(!link.IsOpen());

        // The modem is back in command mode: a second call goes through.
        QVERIFY(modem.Dial("555 0100"));
        // This call is ended by the free function instead of the dialogue's HangUp, and the
        // connected state must be cleared on that way too.
        HangUpModem(link, {});
        QVERIFY(!ModemConnected());
    }
};

QTEST_GUILESS_MAIN(TestSignLink)
#include "tst_signlink.moc"
