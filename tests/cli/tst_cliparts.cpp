// sgctl's parts without a sign: the command line, the connection options over the saved
// settings, the progress line and the listing's output.
#include "cli/argumentparser.h"
#include "cli/clierror.h"
#include "cli/commandtable.h"
#include "cli/connection.h"
#include "cli/filelisting.h"
#include "cli/progressbar.h"
#include "signops/addressbook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace sg;

namespace {

// Uses the program's own option table, so the cases below follow the options sgctl really accepts.
TParsedArguments Parse(const QStringList &args)
{
    return ParseArguments(args, CliOptionSpecs());
}

// The message of the usage error the call raises, or "" when it raises none.
template <typename F> QString UsageMessage(F call)
{
    try {
        call();
    } catch (const TCliError &e) {
        // Any other exit code comes back as text such as "(exit 5)", which cannot be mistaken for
        // the expected message or for success.
        return e.exitCode() == kExitUsage ? e.message()
                                          : QStringLiteral("(exit %1)").arg(e.exitCode());
    }
    return {};
}

// Makes one sign per entry, with addresses counting up from 1, so a test can tell by the address
// which row was picked. A name given twice makes a group of two signs.
TAddressBook BookOf(const QStringList &groups)
{
    TCommSignList rows;
    int address = 1;
    for (const QString &group : groups)
        rows.append(
            {QString::number(address++), "", "", group, "RS232", "/dev/ttyUSB0", "9600", ""});
    TAddressBook book;
    book.SetRows(rows);
    return book;
}

} // namespace

// Runs the command line from parsing, through the check of each command's words, to the connection
// it results in, and then the two kinds of output. Slots ending in _data fill the table for the
// slot of the same name, which runs once per row. An empty expected message means that the call
// must succeed.
class TestCliParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesOptionsAnywhere()
    {
        // Covers both ways to give a value, a short option after the command, and "--", after
        // which "--json" is a plain word and no longer an option.
        const TParsedArguments a =
            Parse({"--port", "/dev/x", "get", "--baud=19200", "a.txt", "-h", "--", "--json"});
        QCOMPARE(a.Positionals, (QStringList{"get", "a.txt", "--json"}));
        QCOMPARE(a.Value("port"), "/dev/x");
        QCOMPARE(a.Value("baud"), "19200");
        QVERIFY(a.Has("help"));
        QVERIFY(!a.Has("json"));
        // "-" is a word, as in many tools.
        QCOMPARE(Parse({"-"}).Positionals, QStringList{"-"});
    }

    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << QStringList{"--colour"} << "unknown option \"--colour\"";
        QTest::newRow("unknown short") << QStringList{"-x"} << "unknown option \"-x\"";
        QTest::newRow("missing value")
            << QStringList{"ls", "--port"} << "option \"--port\" needs a value";
        QTest::newRow("flag with value")
            << QStringList{"--json=yes"} << "option \"--json\" takes no value";
        // The two spellings count as the same option, so mixing them does not get round the check.
        QTest::newRow("twice") << QStringList{"--baud", "1", "--baud=2"}
                               << "option \"--baud\" is given twice";
    }
    void refusesBadOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // The parser itself raises these errors, before any command is looked up.
        QCOMPARE(UsageMessage([&] { Parse(args); }), message);
    }

    void commandUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("ls --json") << QStringList{"ls", "--json"} << "";
        QTest::newRow("rm many") << QStringList{"rm", "a", "b", "c"} << "";
        QTest::newRow("rm none") << QStringList{"rm"}
                                 << "usage: sgctl [CONNECTION OPTIONS] rm NAME...";
        QTest::newRow("get too many") << QStringList{"get", "a", "b", "c"}
                                      << "usage: sgctl [CONNECTION OPTIONS] get NAME [DEST]";
        QTest::newRow("restart with word")
            << QStringList{"restart", "now"} << "usage: sgctl [CONNECTION OPTIONS] restart";
        // The parser knows this option, so the refusal has to come from the check against the
        // command.
        QTest::newRow("put --json")
            << QStringList{"put", "a", "--json"} << "option \"--json\" does not apply to \"put\"";
        // Connection options are accepted with a command even though they follow its words.
        QTest::newRow("connection options anywhere")
            << QStringList{"mv", "a", "b", "--address", "3"} << "";
    }
    void commandUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const TParsedArguments a = Parse(args);
        // Each row must start with a command word, because first() needs a non-empty list.
        const TCliCommand *command = FindCliCommand(a.Positionals.first());
        QVERIFY(command);
        // The command's own name is dropped, so only the words after it are counted.
        QCOMPARE(UsageMessage([&] { CheckCommandUse(*command, a, a.Positionals.mid(1)); }),
                 message);
    }

    void connectionOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("device path") << QStringList{"--port", "/dev/ttyUSB0"} << "/dev/ttyUSB0"
                                     << "";
        // A bare number and a lower-case name both end up as the upper-case COM form.
        QTest::newRow("com7") << QStringList{"--port", "com7"} << "COM7"
                              << "";
        QTest::newRow("7") << QStringList{"--port", "7"} << "COM7"
                           << "";
        QTest::newRow("COM0") << QStringList{"--port", "COM0"} << ""
                              << "The COM port \"COM0\" cannot be used.";
        // The digits must not start with a zero, just as port 0 itself is refused.
        QTest::newRow("COM0012") << QStringList{"--port", "COM0012"} << ""
                                 << "The COM port \"COM0012\" cannot be used.";
        QTest::newRow("COMX") << QStringList{"--port", "COMX"} << ""
                              << "The COM port \"COMX\" cannot be used.";
        QTest::newRow("baud 0") << QStringList{"--baud", "0"} << ""
                                << "Baud Rate must be a number from 1 to 4000000.";
        // 255 is still inside the range, and the group row with 256 shows the first value beyond
        // it.
        QTest::newRow("address 255") << QStringList{"--address", "255"} << ""
                                     << "";
        QTest::newRow("address -1") << QStringList{"--address", "-1"} << ""
                                    << "Sign Address must be a number from 0 to 255.";
        QTest::newRow("group 256") << QStringList{"--group", "256"} << ""
                                   << "Sign Group must be a number from 0 to 255.";
        QTest::newRow("protocol 1") << QStringList{"--protocol", "1"} << ""
                                    << "";
        QTest::newRow("protocol 4") << QStringList{"--protocol", "4"} << ""
                                    << "Protocol must be 0 (VAV 1.x), 1 (VAV 2.x) or 3 (VAV 3.x).";
        // A target group brings its own signs, so options that describe a single sign contradict
        // it; the protocol, in the next row, does not.
        QTest::newRow("group with address")
            << QStringList{"--address", "2", "--target-group", "A"} << ""
            << "--target-group cannot be combined with --port, --baud, --address or --group.";
        QTest::newRow("group with protocol")
            << QStringList{"--protocol", "0", "--target-group", "A"} << ""
            << "";
    }
    void connectionOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, port);
        QFETCH(QString, message);
        TConnectionOptions options;
        QCOMPARE(UsageMessage([&] { options = TConnectionOptions::From(Parse(args)); }), message);
        // An empty port column means the row makes no claim about the port. With value_or, an
        // option left unset shows up as a failed comparison.
        if (!port.isEmpty())
            QCOMPARE(options.Port.value_or(QString()), port);
    }

    // Options replace saved values one by one; one that names a sign leaves out the saved
    // group, and a group the book lacks is refused.
    void connectionOverSavedSettings()
    {
        TCommSettings saved;
        saved.ComPort = "COM3";
        saved.BaudRate = 19200;
        saved.SignAddress = 4;
        saved.TargetGroup = "Lobby";
        const TAddressBook book = BookOf({"Lobby", "Yard", "Lobby"});

        // Without options the saved group applies, and "Lobby" stands in the first and third rows
        // of the book, hence two signs.
        TConnection c = ResolveConnection({}, saved, book);
        QCOMPARE(c.Settings.ComPort, "COM3");
        QCOMPARE(c.TargetSigns.size(), 2);
        QVERIFY(NeedsAddressBook({}, saved));

        TConnectionOptions address;
        address.Address = 9;
        // Only the address is replaced; the saved baud rate stays. Because the saved group is
        // dropped, the address book is not needed either.
        c = ResolveConnection(address, saved, book);
        QCOMPARE(c.Settings.SignAddress, 9);
        QCOMPARE(c.Settings.BaudRate, 19200);
        QVERIFY(c.TargetSigns.isEmpty());
        QVERIFY(!NeedsAddressBook(address, saved));

        TConnectionOptions yard;
        yard.TargetGroup = "Yard";
        c = ResolveConnection(yard, saved, book);
        QCOMPARE(c.TargetSigns.size(), 1);
        // "Yard" is the second entry given to BookOf, so its address is "2".
        QCOMPARE(c.TargetSigns.first().Address, "2");

        TConnectionOptions level;
        level.Protocol = 1;
        c = ResolveConnection(level, saved, book);
        QCOMPARE(c.Settings.EffectiveProtocol(), 1);

        TConnectionOptions missing;
        missing.TargetGroup = "Roof";
        QCOMPARE(UsageMessage([&] { ResolveConnection(missing, saved, book); }),
                 "Target signs \"Roof\" does not exist.");
    }

    void progressLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        // At width 60 the line has 59 characters: a status field of 27, a space, the bar of 24
        // cells in brackets, a space and the percentage in four places. Half of 24 cells gives 12
        // marks.
        QTest::newRow("half") << "sending file a.txt..." << 50 << 60
                              << "sending file a.txt...       [############............]  50%";
        // Values over 100 are cut to 100, so the bar never outgrows its cells.
        QTest::newRow("over 100") << "x" << 250 << 40 << "x       [########################] 100%";
        QTest::newRow("no bar") << "Connecting..." << -1 << 20 << "Connecting...      ";
        // Width 40 leaves 7 characters for the status, so four letters and three dots remain.
        QTest::newRow("long status") << "sending file abcdefghijkl..." << 0 << 40
                                     << "send... [........................]   0%";
        // The escape character is replaced by a question mark, so a name from outside cannot send
        // control sequences to the terminal.
        QTest::newRow("control characters") << "a\x1b[2Jb" << -1 << 10 << "a?[2Jb   ";
    }
    void progressLine()
    {
        QFETCH(QString, status);
        QFETCH(int, percent);
        QFETCH(int, width);
        QFETCH(QString, line);
        // The table uses -1 for an unknown percentage, which becomes an empty optional and gives a
        // line without a bar.
        const QString got =
            ProgressLine(status, percent >= 0 ? std::optional<int>(percent) : std::nullopt, width);
        QCOMPARE(got, line);
        // Short lines are padded and long ones cut, so the length is one less than the width in
        // every row.
        QCOMPARE(got.size(), width - 1);
    }

    // A bar that is not enabled writes nothing at all.
    void quietWithoutTerminal()
    {
        char *buffer = nullptr;
        size_t size = 0;
        std::FILE *stream = open_memstream(&buffer, &size);
        QVERIFY(stream);
        {
            // The inner block destroys the bar while the stream is still open, so anything its
            // destructor wrote would be counted too.
            TProgressBar bar(stream, false, 80);
            bar.Show("sending file a.txt...", 40);
            bar.Finish(true);
        }
        // open_memstream brings buffer and size up to date only on a flush or close, so the size
        // may be read only after this. The buffer then belongs to the caller and has to be freed.
        std::fclose(stream);
        QCOMPARE(size, size_t(0));
        std::free(buffer);
    }

    void listing()
    {
        TFileListing listing;
        TSGFile file;
        // The name holds an escape and a bell character, to tell the two outputs apart: the text
        // shows question marks, while the JSON gives the name back unchanged.
        file.Name = "evil\x1b]0;x\a";
        file.Size = 1300;
        file.Time.SetDateTime(QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)));
        listing.Files.append(file);
        listing.TotalBytes = 100000;
        listing.FreeBytes = 50000;
        QCOMPARE(ListingText(listing), "evil?]0;x?    2008.3.5 14:07:09          1300\n"
                                       "Total 100000 bytes (50000 bytes free)\n");
        const QJsonObject json = QJsonDocument::fromJson(ListingJson(listing)).object();
        const QJsonObject first = json["files"].toArray().first().toObject();
        QCOMPARE(first["name"].toString(), file.Name);
        // The JSON time pads month and day with zeros, unlike the 2008.3.5 of the text listing.
        QCOMPARE(first["modified"].toString(), "2008-03-05 14:07:09");
        QCOMPARE(first["size"].toInteger(), 1300);
        QCOMPARE(json["freeBytes"].toInteger(), 50000);

        // A listing without totals (an empty store at level 3) prints no totals line.
        QCOMPARE(ListingText(TFileListing{}), QString());
    }
};

QTEST_GUILESS_MAIN(TestCliParts)
#include "tst_cliparts.moc"
