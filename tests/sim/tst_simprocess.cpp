// The real sgsim program over its pseudo-terminal, driven by a minimal raw client.

#include "support/simprocess.h"
#include "wire.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace simwire;

namespace {

// The PC's end of the line: a raw serial port on the pty slave.
class TRawPort {
public:
    // A failed open leaves the descriptor negative instead of throwing, so isOpen() tells whether
    // the port can be used.
    explicit TRawPort(const QString &device)
    {
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
        m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
        termios t{};
        // A terminal in its default mode echoes input, holds it back until a line ends and
        // translates CR and LF. Packets are binary, so raw mode has to be set before the first
        // byte.
        if (m_fd >= 0 && ::tcgetattr(m_fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~TRawPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    bool write(QByteArrayView bytes)
    {
        // A partial write counts as a failure, as does -1; the rest is not sent later.
        return ::write(m_fd, bytes.data(), size_t(bytes.size())) == bytes.size();
    }
    // Reads until a whole packet of the given framing is in, for at most 5 s.
    TPacket readPacket()
    {
        // One deadline covers the whole packet, however many reads it takes to arrive.
        const QDeadlineTimer deadline(5000);
        for (;;) {
            // A read may end in the middle of a packet, so the whole buffer is split again after
            // each one.
            const TStream stream = split(3, m_buffer);
            if (!stream.packets.isEmpty() && !stream.raw.contains("<truncated>")) {
                // Clears the whole buffer, including anything behind the first packet. That fits
                // request(), which sends one packet and takes one reply.
                m_buffer.clear();
                return stream.packets.first();
            }
            pollfd fd{m_fd, POLLIN, 0};
            // A timeout and a poll error both give an empty packet, which statusOf() turns into
            // 0xDEAD, so the caller's status check fails.
            if (deadline.hasExpired() || ::poll(&fd, 1, int(deadline.remainingTime())) <= 0)
                return {};
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, n);
        }
    }
    TPacket request(char code, uint32_t transactionId, QByteArrayView body, uint8_t address = 1)
    {
        // The packet id follows from the transaction id, 7001 for transaction 1, so a new
        // transaction id also gives a new packet id.
        if (!write(requestPacket(code, transactionId, body, 7000 + transactionId, address)))
            return {};
        return readPacket();
    }

private:
    // Owned by this object and closed in the destructor, so pass the port by reference, as
    // readFile() does.
    int m_fd = -1;
    QByteArray m_buffer;
};

uint32_t statusOf(const TPacket &p)
{
    // A reply starts with the transaction id, and the status follows at offset 4. 0xDEAD stands
    // for a reply too short to hold both and equals neither status checked here, 0 nor 1.
    return p.payload.size() >= 8 ? readLe32(p.payload, 4) : 0xDEAD;
}

// A whole file read with open, reads of 512 bytes and close.
QByteArray readFile(TRawPort &port, QByteArrayView name, uint32_t &id)
{
    // The id is the caller's counter and moves on with each request, so a second readFile() on the
    // same sign does not reuse an id and get an old reply from the sign's cache.
    const TPacket opened = port.request('E', id++, QByteArray("R") + name12(name));
    if (statusOf(opened) != 0)
        return "<not opened>";
    const uint32_t handle = readLe32(opened.payload, 8);
    QByteArray data;
    for (;;) {
        // The bytes collected so far are the next offset.
        const TPacket read =
            port.request('G', id++, le32(handle) + le32(uint32_t(data.size())) + le32(512));
        if (statusOf(read) != 0)
            return "<not read>";
        // The data starts at 12, after the transaction id, the status and the length.
        data += read.payload.sliced(12);
        // A short block ends the file. The 3126 bytes of a 64x16 screen take six full reads and
        // one of 54; an exact multiple of 512 takes one more read, which returns nothing.
        if (readLe32(read.payload, 8) < 512)
            break;
    }
    if (statusOf(port.request('F', id++, le32(handle))) != 0)
        return "<not closed>";
    return data;
}

} // namespace

// Runs the built program as a separate process, so replies take real time and readPacket() needs
// its limit. Most tests start it through TSimProcess and talk to its pty through TRawPort.
class TestSimProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void servesRequestsOverThePtyAcrossReopens()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttySign"));
        const QString store = dir.filePath(QStringLiteral("store"));
        const QString transcript = dir.filePath(QStringLiteral("transcript.log"));
        sg::test::TSimProcess sim;
        QVERIFY2(sim.start({"--link", link, "--store", store, "--transcript", transcript}),
                 qPrintable(sim.errorText()));
        QVERIFY(sim.device().startsWith(QLatin1String("/dev/")));
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.device());

        {
            // The first block opens the port by its link and the second by the device itself. The
            // end of the block closes it, which is the pause between jobs being tested.
            TRawPort port(link);
            QVERIFY(port.isOpen());
            const TPacket created =
                port.request('E', 1, QByteArray("W") + char(28) + fileHeader("hi.txt", 5));
            QCOMPARE(statusOf(created), 0u);
            QCOMPARE(readLe32(created.payload, 0), 1u);
            QVERIFY(created.checksumOk);
            const uint32_t handle = readLe32(created.payload, 8);
            QCOMPARE(statusOf(port.request('H', 2, le32(handle) + le32(0) + le32(5) + "hello")),
                     0u);
            QCOMPARE(statusOf(port.request('F', 3, le32(handle))), 0u);
        }
        // The PC closed the port between jobs; the line is still there when it comes back.
        {
            TRawPort port(sim.device());
            const TPacket opened = port.request('E', 4, QByteArray("R") + name12("hi.txt"));
            QCOMPARE(statusOf(opened), 0u);
            // The 8 bytes of id and status, the 4 of the handle and the header's length byte come
            // first; the size is at 20 within the file header, so at 33 in the payload.
            QCOMPARE(readLe32(opened.payload, 8 + 5 + 20), 5u);
        }
        QCOMPARE(sim.stop(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
        QFile log(transcript);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        // Create, write, close and open, one packet each.
        QCOMPARE(lines.count("rx packet"), 4);
        QVERIFY2(lines.contains("stored \"hi.txt\" (5 bytes)"), lines.constData());

        // The store outlives the program.
        QVERIFY2(sim.start({"--store", store}), qPrintable(sim.errorText()));
        TRawPort port(sim.device());
        const TPacket opened = port.request('E', 5, QByteArray("R") + name12("hi.txt"));
        QCOMPARE(statusOf(opened), 0u);
        // Handles belong to one run of the program, so the number has to come from this reply.
        const uint32_t handle = readLe32(opened.payload, 8);
        const TPacket read = port.request('G', 6, le32(handle) + le32(0) + le32(512));
        QCOMPARE(statusOf(read), 0u);
        QCOMPARE(read.payload.sliced(12), QByteArray("hello"));
        QCOMPARE(sim.stop(), 0);
    }

    void busOfSignsKeepsAStoreEach()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("bus"));
        const QStringList args{"--sign", "1", "--sign", "2", "--sign", "3:4", "--store", store};
        sg::test::TSimProcess sim;
        QVERIFY2(sim.start(args), qPrintable(sim.errorText()));
        {
            TRawPort port(sim.device());
            const TPacket created =
                port.request('E', 1, QByteArray("W") + char(28) + fileHeader("two.txt", 3), 2);
            // The reply names the sign that answered, not just the one that was asked.
            QCOMPARE(created.header.address, uint8_t(2));
            QCOMPARE(statusOf(created), 0u);
            const uint32_t handle = readLe32(created.payload, 8);
            QCOMPARE(statusOf(port.request('H', 2, le32(handle) + le32(0) + le32(3) + "two", 2)),
                     0u);
            QCOMPARE(statusOf(port.request('F', 3, le32(handle), 2)), 0u);
        }
        QCOMPARE(sim.stop(), 0);
        // The directories are named by address alone: the sign given as 3:4 has "3".
        QCOMPARE(QDir(store).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"1", "2", "3"}));
        QVERIFY(QFile::exists(store + QStringLiteral("/2/two.txt")));

        QVERIFY2(sim.start(args), qPrintable(sim.errorText()));
        TRawPort port(sim.device());
        const QByteArray open = QByteArray("R") + name12("two.txt");
        // Only sign 2 was sent the file, so 1 and 3 answer with status 1. Sign 3 also shows its
        // group, 4. Adding the address to 10 gives the transactions separate ids.
        for (uint8_t address : {1, 2, 3}) {
            const TPacket opened = port.request('E', 10 + address, open, address);
            QCOMPARE(opened.header.address, address);
            QCOMPARE(opened.header.group, uint8_t(address == 3 ? 4 : 0));
            QCOMPARE(statusOf(opened), address == 2 ? 0u : 1u);
        }
        QCOMPARE(sim.stop(), 0);
    }

    void displaySizeAndReportWithoutEnd()
    {
        sg::test::TSimProcess sim;
        QVERIFY2(sim.start({"--size", "64x16", "--info-without-end", "--baud", "115200"}),
                 qPrintable(sim.errorText()));
        TRawPort port(sim.device());
        uint32_t id = 1;
        const QByteArray info = readFile(port, "$INF$", id);
        // The CR on both sides makes this match a whole line, so 164x16 or 64x160 would not pass.
        QVERIFY2(info.contains("\rDisplay Size=64x16\r"), info.constData());
        QVERIFY(info.contains("\rBaudrate=115200\r"));
        QVERIFY(info.endsWith('\r') && !info.contains("END"));
        const QByteArray bmp = readFile(port, "screen.bmp", id);
        // A BMP has 54 header bytes and here 3 bytes per pixel. A row of 64 pixels is 192 bytes, a
        // multiple of 4, so it needs no padding and the total is 3126.
        QCOMPARE(bmp.size(), 54 + 64 * 16 * 3);
        // BMP keeps the width at offset 18 and the height at 22.
        QCOMPARE(readLe32(bmp, 18), 64u);
        QCOMPARE(readLe32(bmp, 22), 16u);
        QCOMPARE(sim.stop(), 0);
    }

    void badUsageExitsWithTwo()
    {
        QProcess process;
        // The path of the program comes from the environment variable SGSIM; if it is unset the
        // process does not start and the wait below fails.
        process.start(QProcessEnvironment::systemEnvironment().value(QStringLiteral("SGSIM")),
                      {"--level", "2"});
        QVERIFY(process.waitForFinished(5000));
        // The exit code means something only if the process did not crash, so this is checked
        // first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(process.readAllStandardError().contains("--level"));
    }

    void refusesToReplaceAFileWithItsLink()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("precious"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        // Closing writes out QFile's buffer, so the text is on disk before the program sees the
        // path.
        file.close();
        sg::test::TSimProcess sim;
        QVERIFY(!sim.start({"--link", path}));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("keep me"));
    }
};

QTEST_GUILESS_MAIN(TestSimProcess)
#include "tst_simprocess.moc"
