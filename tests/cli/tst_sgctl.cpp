// The sgctl program against the virtual sign over a pty: every command at each protocol
// level, the saved settings and a target group of three signs, bad input that sends nothing,
// Ctrl+C in the middle of a transfer, and the progress bar on a terminal only.
#include "base/version.h"
#include "platform/settingsstore.h"
#include "sgctlrun.h"
#include "signops/addressbookfile.h"
#include "support/simsign.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace sg;
using namespace sg::test;

namespace {

// Builds test data from byte i = (7i + i/251) mod 256. Without the second term the data would
// repeat every 256 bytes. With it, offset 0 holds 0 and offset 256 holds 1 (1792 + 1 = 1793, mod
// 256), so blocks that lie 256 apart never match and a swapped or repeated block shows in a
// comparison.
QByteArray Pattern(qsizetype size)
{
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

// Counts the transcript lines that contain "rx packet", the virtual sign's note of a packet that
// reached it. Zero therefore means the command never spoke to the sign.
int Received(const QStringList &transcript)
{
    return int(transcript.filter(QStringLiteral("rx packet")).size());
}

bool HasControlCharacters(const QByteArray &bytes)
{
    for (char c : bytes) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise compare
        // as -61 and pass for a control character. Newline is the only character below 0x20 let
        // through, so a carriage return, a tab or an escape counts.
        if ((uint8_t(c) < 0x20 && c != '\n') || c == 0x7f)
            return true;
    }
    return false;
}

// The saved settings of a user whose sign is this one.
void SaveSettingsFor(const TSimSign &sign, const QString &targetGroup = {})
{
    // The sign must already be started, since its device path and level are copied here.
    // TargetGroup is written even when empty, which replaces any group saved before. The final
    // sync() puts the values on disk, because sgctl runs as another process and cannot see this
    // object's memory.
    TSettingsStore &store = TSettingsStore::instance();
    store.setValue(kMainKey, "ComPort", sign.device());
    store.setValue(kMainKey, "BaudRate", TSimSign::kFastLine);
    store.setValue(kMainKey, "Protocol", sign.level());
    store.setValue(kMainKey, "SoftwareVersion", uint(VersionNumber()));
    store.setValue(kMainKey, "TargetGroup", targetGroup);
    store.sync();
}

int PacketsIn(const QString &transcriptPath)
{
    return int(ReadFile(transcriptPath).count("rx packet"));
}

// Waits through the event loop, so that the child's output is still read.
bool WaitForPackets(const QString &transcriptPath, int packets)
{
    // Polls up to 1000 times with 10 ms between tries, so it gives up after roughly ten seconds
    // and returns false instead of hanging the test.
    for (int i = 0; i < 1000; ++i) {
        if (PacketsIn(transcriptPath) >= packets)
            return true;
        QTest::qWait(10);
    }
    return false;
}

} // namespace

// Every test starts its own virtual sign, runs the real sgctl as a child process, and then checks
// three things against each other: the exit status, the two output streams, and what the sign
// stored or logged. The statuses used are 0 for success, 1 for work that failed, 2 for a command
// line or input that was refused, and 130 for Ctrl+C.
class TestSgctl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the tests and runs none of them if it fails, so a missing
    // program gives one clear message instead of a failure in each test.
    void initTestCase() { QVERIFY2(QFileInfo(SgctlPath()).isExecutable(), "SGCTL is not set"); }

    // Qt Test calls this before every test and every data row. Settings and address book are files
    // that outlive a test, so a target group saved by one would otherwise steer the commands of
    // the next.
    void init()
    {
        QFile::remove(TSettingsStore::settingsFilePath());
        QFile::remove(TAddressBookFile::DefaultPath());
    }

    // The rows pair a protocol name with the number sgctl and the virtual sign use for it. The
    // numbers are 0, 1 and 3; 2 is not a protocol and is refused in badInput. clockAndReads_data
    // uses the same rows.
    void everyCommand_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("VAV 3.x") << 3;
        QTest::newRow("VAV 2.x") << 1;
        QTest::newRow("VAV 1.x") << 0;
    }

    // Each command of the management job, checked on the sign's store and transcript.
    void everyCommand()
    {
        QFETCH(int, level);
        TSimSign sign;
        QVERIFY2(sign.start(level), qPrintable(sign.errorText()));
        // The options that lead to this sign. They go in front of the command name, where the
        // usage text expects them.
        const QStringList at = At(sign);
        QTemporaryDir local;
        // The length 1300 appears again in the pattern for the ls line below, so the two must
        // change together.
        const QByteArray report = Pattern(1300);
        QVERIFY(WriteFile(local.filePath("Report.txt"), report));
        QVERIFY(WriteFile(local.filePath("any.bin"), "xyz"));

        // With one argument put stores the file under its local name; the second call gives the
        // name for the sign as well.
        TRun r = Sgctl(at + QStringList{"put", local.filePath("Report.txt")});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(r.Err, QByteArray());
        r = Sgctl(at + QStringList{"put", local.filePath("any.bin"), "Other.dat"});
        QCOMPARE(r.Exit, 0);
        // The comparison depends on order: upper-case names and then lower-case ones, as in
        // "Other.dat", "renamed.txt" further down.
        QCOMPARE(sign.StoredNames(), (QStringList{"Other.dat", "Report.txt"}));
        QCOMPARE(sign.StoredFile("Report.txt"), report);
        QCOMPARE(sign.StoredFile("Other.dat"), QByteArray("xyz"));

        r = Sgctl(at + QStringList{"ls"});
        QCOMPARE(r.Exit, 0);
        // Dropping empty parts removes the piece after the last newline. What remains is two file
        // lines and the total, hence 3.
        const QStringList lines = QString::fromUtf8(r.Out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Name, date, time and size, with any number of spaces between name and date and before
        // the size. Month and day may have one digit, so 2024.1.7 matches as well as 2024.01.07.
        QVERIFY2(lines.filter(QRegularExpression("^Report\\.txt +\\d{4}\\.\\d+\\.\\d+ "
                                                 "\\d\\d:\\d\\d:\\d\\d +1300$"))
                         .size() == 1,
                 r.Out.constData());
        QVERIFY(lines.last().startsWith("Total "));
        QVERIFY(lines.last().endsWith(" bytes free)"));

        r = Sgctl(at + QStringList{"ls", "--json"});
        QCOMPARE(r.Exit, 0);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(r.Out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray files = root["files"].toArray();
        QCOMPARE(files.size(), 2);
        QStringList names;
        for (const QJsonValue &f : files)
            names << f["name"].toString();
        // The order of files in the JSON is not part of the check, so the names are sorted before
        // they are compared.
        names.sort();
        QCOMPARE(names, (QStringList{"Other.dat", "Report.txt"}));
        // toInteger() gives 0 for a key that is absent, so a report without totalBytes fails here
        // too.
        QVERIFY(root["totalBytes"].toInteger() > root["freeBytes"].toInteger());

        QTemporaryDir out;
        // The second argument of Sgctl is the folder the program runs in. A get without DEST
        // writes there, under the sign's name for the file.
        r = Sgctl(at + QStringList{"get", "Report.txt"}, out.path());
        QCOMPARE(r.Exit, 0);
        QCOMPARE(ReadFile(out.filePath("Report.txt")), report);
        r = Sgctl(at + QStringList{"get", "Report.txt", out.filePath("copy.txt")});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(ReadFile(out.filePath("copy.txt")), report);
        // Hidden entries are listed as well, so a temporary file left behind by either get would
        // fail the test. Sorting by name puts "Report.txt" before "copy.txt" because capitals sort
        // first.
        QCOMPARE(QDir(out.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"Report.txt", "copy.txt"}));
        r = Sgctl(at + QStringList{"get", "missing.txt", out.filePath("missing.txt")});
        QCOMPARE(r.Exit, 1);
        QVERIFY(!QFile::exists(out.filePath("missing.txt")));

        // Renaming onto a name in use must fail and leave both files alone; the next mv still
        // needs Report.txt under its old name.
        r = Sgctl(at + QStringList{"mv", "Report.txt", "Other.dat"});
        QCOMPARE(r.Exit, 1);
        QVERIFY(r.Err.startsWith("sgctl: Renaming Report.txt to Other.dat failed"));
        r = Sgctl(at + QStringList{"mv", "Report.txt", "renamed.txt"});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(sign.StoredNames(), (QStringList{"Other.dat", "renamed.txt"}));

        r = Sgctl(at + QStringList{"rm", "renamed.txt", "Other.dat"});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(sign.StoredNames(), QStringList());

        QCOMPARE(Sgctl(at + QStringList{"power", "off"}).Exit, 0);
        // The transcript grows for as long as the sign runs, so a size of 1 means that the action
        // happened exactly once in the whole test.
        QCOMPARE(sign.Transcript().filter("display off").size(), 1);
        QCOMPARE(Sgctl(at + QStringList{"power", "on"}).Exit, 0);
        QCOMPARE(sign.Transcript().filter("display on").size(), 1);
        // Restart and clear are sent unanswered: the sign acts on them after sgctl has ended.
        QCOMPARE(Sgctl(at + QStringList{"restart"}).Exit, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!sign.Transcript().filter("sign restarted (^restart)").isEmpty(),
                                 kSignWaitMs);
        // The rm above emptied the store, so a file is put back first. Otherwise the empty list
        // after clear would prove nothing. The upload also shows that the sign answers again after
        // its restart.
        QVERIFY(WriteFile(local.filePath("again.txt"), "1"));
        QCOMPARE(Sgctl(at + QStringList{"put", local.filePath("again.txt")}).Exit, 0);
        QCOMPARE(Sgctl(at + QStringList{"clear"}).Exit, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!sign.Transcript().filter("memory cleared").isEmpty(),
                                 kSignWaitMs);
        QCOMPARE(sign.StoredNames(), QStringList());
    }

    // The send job's clock and reads: the clock set to the given time, the information
    // report as text and JSON, and the screen as PNG and BMP.
    void clockAndReads_data() { everyCommand_data(); }
    void clockAndReads()
    {
        QFETCH(int, level);
        TSimSign sign;
        // This size comes back twice: as "Display Size=64x16" in the information report and as the
        // dimensions of the snapshot.
        QVERIFY2(sign.start(level, {"--size", "64x16"}), qPrintable(sign.errorText()));
        const QStringList at = At(sign);

        TRun r = Sgctl(at + QStringList{"time", "--at", "2024-01-07 09:05:03"});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(sign.Transcript().filter("clock set to 2024-01-07 09:05:03").size(), 1);
        // Without --at: the computer's time, not the one given before.
        QCOMPARE(Sgctl(at + QStringList{"time"}).Exit, 0);
        const QStringList set = sign.Transcript().filter("clock set to ");
        // Two lines, because the setting made with --at is still in the transcript; the last one
        // belongs to the call without it.
        QCOMPARE(set.size(), 2);
        QVERIFY(!set.last().contains("2024-01-07"));

        r = Sgctl(at + QStringList{"info"});
        QCOMPARE(r.Exit, 0);
        const QStringList lines = QString::fromUtf8(r.Out).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains("Display Size=64x16"), r.Out.constData());
        QVERIFY(!lines.contains("END"));
        r = Sgctl(at + QStringList{"info", "--json"});
        QCOMPARE(r.Exit, 0);
        const QJsonObject info = QJsonDocument::fromJson(r.Out).object();
        QCOMPARE(info["values"].toObject()["Display Size"].toString(), "64x16");
        // The text was split without its empty lines, so equal counts also mean that the JSON has
        // no extra blank or END entry.
        QCOMPARE(info["lines"].toArray().size(), lines.size());

        // The virtual sign serves its screen at level 3 only.
        if (level != 3)
            return;
        QTemporaryDir out;
        for (const QString &name : {QStringLiteral("screen.png"), QStringLiteral("screen.bmp")}) {
            r = Sgctl(at + QStringList{"snapshot", out.filePath(name)});
            QCOMPARE(r.Exit, 0);
            const QImage picture(out.filePath(name), name.endsWith("png") ? "PNG" : "BMP");
            // A picture that cannot be decoded loads as a null image of size 0x0, so this one
            // comparison also covers an unreadable file.
            QCOMPARE(picture.size(), QSize(64, 16));
        }
    }

    // Without connection options the saved settings lead to the sign, as in the windows.
    void savedSettings()
    {
        TSimSign sign;
        QVERIFY2(sign.start(1), qPrintable(sign.errorText()));
        // This has to follow start(), which is what gives the sign its device path and level.
        SaveSettingsFor(sign);
        QTemporaryDir local;
        QVERIFY(WriteFile(local.filePath("a.txt"), "abc"));
        const TRun r = Sgctl({"put", local.filePath("a.txt")});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(sign.StoredFile("a.txt"), QByteArray("abc"));
        // At the saved level 1: a level-3 packet would have been refused by this sign.
        QVERIFY(sign.Transcript().filter("refused").isEmpty());
    }

    // Three signs on one line in an address-book group: the management job reaches the
    // group's first sign, by option or by the saved target group.
    void targetGroupOfThree()
    {
        TSimSign bus;
        // One simulator plays three signs on the same line. Each keeps its files in a subfolder of
        // the store named after its address, as in "/5/hello.txt".
        QVERIFY2(bus.start(3, {"--sign", "2", "--sign", "5", "--sign", "7"}),
                 qPrintable(bus.errorText()));
        TCommSignList book;
        // The book lists 5 before 2, so "first sign of the group" means first in the book and not
        // lowest address. The upload below must therefore land in folder 5 only.
        for (const char *address : {"5", "2", "7"})
            book.append({address, QStringLiteral("Sign ") + address, "", "Lobby", "RS485",
                         bus.device(), "921600", ""});
        // A group of one whose device does not exist, used further down to make a reachable group
        // entry fail on opening.
        book.append({"9", "Elsewhere", "", "Yard", "RS485", "/dev/null-sign", "9600", ""});
        TAddressBookFile(TAddressBookFile::DefaultPath()).Save(book);
        QTemporaryDir local;
        QVERIFY(WriteFile(local.filePath("hello.txt"), "hello"));

        TRun r = Sgctl({"--target-group", "Lobby", "put", local.filePath("hello.txt")});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(ReadFile(bus.StorePath() + "/5/hello.txt"), QByteArray("hello"));
        QVERIFY(!QFile::exists(bus.StorePath() + "/2/hello.txt"));
        QVERIFY(!QFile::exists(bus.StorePath() + "/7/hello.txt"));

        // The saved settings now hold both a port and a group. Only folder 5 contains hello.txt,
        // so finding it in the listing shows that the group chose the sign.
        SaveSettingsFor(bus, "Lobby");
        r = Sgctl({"ls"});
        QCOMPARE(r.Exit, 0);
        QVERIFY(r.Out.startsWith("hello.txt "));

        // Every other command of the management job, by the saved target group.
        QTemporaryDir out;
        // DEST may be an existing folder; the file then keeps its own name inside it.
        QCOMPARE(Sgctl({"get", "hello.txt", out.path()}).Exit, 0);
        QCOMPARE(ReadFile(out.filePath("hello.txt")), QByteArray("hello"));
        // Each entry is a command line and the text that sign 5 must log for it. Order counts: mv
        // creates the hi.txt that rm then removes. The space after "remove hi.txt" belongs to the
        // logged text.
        const QList<QPair<QStringList, QString>> commands{
            {{"mv", "hello.txt", "hi.txt"}, "command \"rename hello.txt hi.txt\": done"},
            {{"rm", "hi.txt"}, "command \"remove hi.txt \": done"},
            {{"power", "off"}, "display off"},
            {{"power", "on"}, "display on"},
            {{"restart"}, "sign restarted (^restart)"},
            {{"clear"}, "memory cleared (^clear)"},
        };
        for (const auto &[args, done] : commands) {
            QCOMPARE(Sgctl(args).Exit, 0);
            // This waits instead of checking once, because restart and clear get no answer and the
            // sign may act after sgctl has ended. The "sign 5:" prefix keeps an action by another
            // sign from counting.
            QTRY_VERIFY2_WITH_TIMEOUT(!bus.Transcript().filter("sign 5:    " + done).isEmpty(),
                                      qPrintable(done), kSignWaitMs);
        }
        QCOMPARE(QDir(bus.StorePath() + "/5").entryList(QDir::Files).filter(".txt"), QStringList());
        // The other signs heard every packet and acted on none.
        QCOMPARE(bus.Transcript().filter(QRegularExpression("^sign [27]:    ")), QStringList());

        // A sign of the group that fails is named with its message.
        r = Sgctl({"--target-group", "Yard", "ls"});
        QCOMPARE(r.Exit, 1);
        QVERIFY2(r.Err.startsWith("sgctl: Sign#9:") && r.Err.count('\n') == 1, r.Err.constData());

        // A group missing from the book is refused as bad input with status 2, whereas the
        // unreachable sign above is a failure of the work with status 1.
        r = Sgctl({"--target-group", "Nowhere", "ls"});
        QCOMPARE(r.Exit, 2);
        QCOMPARE(r.Err, QByteArray("sgctl: Target signs \"Nowhere\" does not exist.\n"));
    }

    // "message" is only the start of the expected text after "sgctl: ", so an empty one checks the
    // prefix alone. @DIR@ and @SIGN@ stand for paths that exist only once the test itself runs,
    // and badInput fills them in.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message");
        const QString sign = "@SIGN@";
        QTest::newRow("missing file") << QStringList{"put", "@DIR@/none.txt"} << 2
                                      << "Cannot read \"@DIR@/none.txt\": no such file";
        QTest::newRow("folder as file") << QStringList{"put", "@DIR@"} << 2 << "Cannot read";
        QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << 2 << "unknown command \"frobnicate\"";
        QTest::newRow("unknown option")
            << QStringList{"ls", "--frob"} << 2 << "unknown option \"--frob\"";
        // ls and info do take --json, so the option is known and the refusal comes from its
        // pairing with get.
        QTest::newRow("another command's option") << QStringList{"get", "a.txt", "--json"} << 2
                                                  << "option \"--json\" does not apply to \"get\"";
        QTest::newRow("missing argument")
            << QStringList{"mv", "a.txt"} << 2 << "usage: sgctl [CONNECTION OPTIONS] mv OLD NEW";
        QTest::newRow("no command") << QStringList{} << 2 << "no command given";
        QTest::newRow("power state")
            << QStringList{"power", "dim"} << 2 << "power takes \"on\" or \"off\", not \"dim\"";
        // "thirteen.char" has 13 characters with its dot, one over the limit. The local file does
        // exist, so the length is all that can be refused.
        QTest::newRow("name too long")
            << QStringList{"put", "@DIR@/a.txt", "thirteen.char"} << 2
            << "File name \"thirteen.char\" is longer than 12 characters.";
        QTest::newRow("name leaving the folder") << QStringList{"get", "../x"} << 2 << "";
        QTest::newRow("port text") << QStringList{"--port", "serial", "ls"} << 2
                                   << "The COM port \"serial\" cannot be used.";
        QTest::newRow("address") << QStringList{"--address", "256", "ls"} << 2
                                 << "Sign Address must be a number from 0 to 255.";
        QTest::newRow("group") << QStringList{"--group", "x", "ls"} << 2
                               << "Sign Group must be a number from 0 to 255.";
        QTest::newRow("protocol") << QStringList{"--protocol", "2", "ls"} << 2
                                  << "Protocol must be 0 (VAV 1.x), 1 (VAV 2.x) or 3 (VAV 3.x).";
        // The port is the running sign's own, so only the combination of the two options is wrong.
        QTest::newRow("group and port") << QStringList{"--target-group", "A", "--port", sign, "ls"}
                                        << 2 << "--target-group cannot be combined";
        QTest::newRow("snapshot type") << QStringList{"snapshot", "@DIR@/s.gif"} << 2
                                       << "snapshot writes a .png or a .bmp file, not \"s.gif\"";
        QTest::newRow("time text")
            << QStringList{"time", "--at", "tomorrow"} << 2
            << "The time \"tomorrow\" is not of the form YYYY-MM-DD hh:mm:ss.";
        // The only row with status 1: the command line is valid, and the failure comes when the
        // port is opened.
        QTest::newRow("port that does not exist")
            << QStringList{"--port", "/dev/no-such-sign", "ls"} << 1
            << "Can not open. /dev/no-such-sign does not exists.";
    }

    // One line on stderr, nothing on stdout, and the sign heard nothing.
    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, message);
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        // With working settings saved, a command that slipped past its checks would reach this
        // sign. That gives the zero packet count at the end its meaning.
        SaveSettingsFor(sign);
        QTemporaryDir local;
        QVERIFY(WriteFile(local.filePath("a.txt"), "abc"));
        for (QString &arg : args)
            arg.replace("@DIR@", local.path()).replace("@SIGN@", sign.device());
        // Only @DIR@ is replaced here, since no expected message contains the sign's device.
        message.replace("@DIR@", local.path());

        const TRun r = Sgctl(args);
        QCOMPARE(r.Exit, exit);
        QCOMPARE(r.Out, QByteArray());
        QVERIFY2(r.Err.startsWith("sgctl: " + message.toUtf8()), r.Err.constData());
        // Exactly one newline, and at the very end, means one complete line.
        QCOMPARE(r.Err.count('\n'), 1);
        QVERIFY(r.Err.endsWith('\n'));
        QCOMPARE(Received(sign.Transcript()), 0);
    }

    // Ctrl+C in the middle of a transfer aborts the link at once: exit 130, "User break.",
    // and no local file half-written.
    void interrupt_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("put") << true;
        QTest::newRow("get") << false;
    }
    void interrupt()
    {
        QFETCH(bool, upload);
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        QTemporaryDir local;
        QVERIFY(WriteFile(local.filePath("big.bin"), Pattern(400 * 1024)));
        // For the download the file is first placed in the store through the fast sign. The local
        // copy is then deleted, so that the final listing of the folder can expect nothing but the
        // transcript.
        if (!upload) {
            QCOMPARE(Sgctl(At(sign) + QStringList{"put", local.filePath("big.bin")}).Exit, 0);
            QVERIFY(QFile::remove(local.filePath("big.bin")));
        }
        // The same store behind slow answers: the transfer lasts far longer than the wait
        // for its end below.
        TSimProcess slow;
        const QString transcript = local.filePath("slow.log");
        // This second simulator works on the first one's store folder, which is why
        // sign.StoredNames() below can show what the slow transfer left. Its transcript goes to a
        // file that WaitForPackets can poll.
        QVERIFY2(slow.start({"--level", "3", "--store", sign.StorePath(), "--turnaround-ms", "40",
                             "--transcript", transcript}),
                 qPrintable(slow.errorText()));
        QStringList args{"--port",     slow.device(),
                         "--baud",     QString::number(TSimSign::kFastLine),
                         "--protocol", "3"};
        if (upload)
            args += QStringList{"put", local.filePath("big.bin")};
        else
            args += QStringList{"get", "big.bin", local.filePath("fetched.bin")};

        // A plain QProcess is used here because Sgctl() returns only when the program has ended,
        // and the signal needs the process id while it runs.
        QProcess ctl;
        ctl.start(SgctlPath(), args);
        QVERIFY(ctl.waitForStarted());
        // Ten packets received and sgctl still running: together these show that the signal falls
        // inside the transfer and not before or after it.
        QVERIFY(WaitForPackets(transcript, 10));
        QCOMPARE(ctl.state(), QProcess::Running);
        ::kill(pid_t(ctl.processId()), SIGINT);
        QVERIFY(ctl.waitForFinished(5000));
        // A process killed by SIGINT itself would report CrashExit. NormalExit with 130, which is
        // 128 plus signal number 2, means that sgctl caught the signal and ended on its own terms.
        QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ctl.exitCode(), 130);
        QCOMPARE(ctl.readAllStandardError(), QByteArray("sgctl: User break.\n"));
        if (upload)
            QVERIFY(!sign.StoredNames().contains("big.bin"));
        else
            QCOMPARE(QDir(local.path())
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"slow.log"});
    }

    // On a terminal the bar is drawn and ends full; without one, no control characters.
    void progressOnTerminalOnly()
    {
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        QTemporaryDir local;
        QVERIFY(WriteFile(local.filePath("data.bin"), Pattern(20000)));
        const QStringList args = At(sign) + QStringList{"put", local.filePath("data.bin")};

        QProcess script;
        // "script" passes the command to a shell as one string, so each argument is wrapped in
        // single quotes. This relies on no argument containing a single quote and on a program
        // path that needs no quoting.
        QStringList quoted{SgctlPath()};
        for (const QString &arg : args)
            quoted << "'" + arg + "'";
        // "script" gives sgctl a pseudo-terminal. Its -e option hands back the exit status of the
        // command, so the check for 0 below is about sgctl; -q drops the start and end notices,
        // and the recording goes to /dev/null.
        script.start("script", {"-qfec", quoted.join(' '), "/dev/null"});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        const QByteArray terminal = script.readAllStandardOutput();
        QVERIFY2(terminal.contains("\rsending file data.bin..."), terminal.constData());
        QVERIFY2(terminal.contains("] 100%"), terminal.constData());
        QVERIFY(terminal.contains('%'));
        // The bar moved through partial states before it finished.
        QVERIFY(terminal.count('\r') > 2);
        // trimmed() takes off the line end that follows the finished bar.
        QVERIFY(terminal.trimmed().endsWith("100%"));

        // The same upload with stderr on a pipe: it replaces the stored file and must print no bar
        // at all.
        TRun r = Sgctl(args);
        QCOMPARE(r.Exit, 0);
        QCOMPARE(r.Err, QByteArray());
        r = Sgctl(At(sign) + QStringList{"ls"});
        QCOMPARE(r.Exit, 0);
        QVERIFY(!HasControlCharacters(r.Out));
        QCOMPARE(r.Err, QByteArray());
    }

    void helpAndVersion()
    {
        TRun r = Sgctl({"--help"});
        QCOMPARE(r.Exit, 0);
        for (const char *command :
             {"ls", "get", "put", "mv", "rm", "power", "restart", "clear", "render"})
            QVERIFY2(r.Out.contains(QByteArray("\n  ") + command + ' '), command);
        QVERIFY(r.Out.contains("Exit status:"));
        QCOMPARE(Sgctl({"help", "get"}).Out, Sgctl({"get", "--help"}).Out);
        QVERIFY(Sgctl({"get", "--help"})
                    .Out.startsWith("Usage: sgctl [CONNECTION OPTIONS] get NAME [DEST]"));
        r = Sgctl({"--version"});
        QCOMPARE(r.Exit, 0);
        QVERIFY(r.Out.startsWith("sgctl " + fileVersion().toUtf8()));
    }
};

// Creates a QCoreApplication only, so the tests need no display; QImage works without one.
QTEST_GUILESS_MAIN(TestSgctl)
#include "tst_sgctl.moc"
