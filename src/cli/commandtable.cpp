/*
 * Keeps one list of commands and derives lookup, usage checks and help from it, so a command added
 * to the list appears in all three. FindCliCommand turns a name into an entry, and CheckCommandUse
 * measures the parsed options and words against that entry. Options are described in two places:
 * CliOptionSpecs gives the specs of every option, while a command's own Options names those it
 * accepts beyond the program-wide ones. The list is built once and shared, which is why entries
 * can be handed out by pointer.
 */
#include "cli/commandtable.h"

#include "base/version.h"
#include "cli/clierror.h"
#include "cli/managementcommands.h"
#include "cli/rendercommand.h"
#include "cli/sendcommands.h"
#include "platform/settingsstore.h"
#include "signops/addressbookfile.h"

#include <algorithm>

namespace sg {
namespace {

// The options every command takes; the others belong to the commands that list them.
const QList<TOptionSpec> kProgramOptionSpecs{
    {QStringLiteral("help"), false, QStringLiteral("h")},
    {QStringLiteral("version"), false, QStringLiteral("V")},
    {QStringLiteral("port"), true},
    {QStringLiteral("baud"), true},
    {QStringLiteral("address"), true},
    {QStringLiteral("group"), true},
    {QStringLiteral("protocol"), true},
    {QStringLiteral("target-group"), true},
};

// Compares the long name only, without dashes. CheckCommandUse uses it to let an option such as
// --port through for a command whose Options does not list it.
bool IsProgramOption(const QString &name)
{
    return std::any_of(kProgramOptionSpecs.cbegin(), kProgramOptionSpecs.cend(),
                       [&name](const TOptionSpec &spec) { return spec.Name == name; });
}

// For "power" this gives "sgctl [CONNECTION OPTIONS] power on|off"; a command with empty
// Arguments, such as "restart", ends at its name with no trailing space.
QString Usage(const TCliCommand &command)
{
    QString usage = QStringLiteral("sgctl [CONNECTION OPTIONS] ") + command.Name;
    if (!command.Arguments.isEmpty())
        usage += u' ' + command.Arguments;
    return usage;
}

// The limits for --baud, --address, --group and --protocol repeat those enforced in
// TConnectionOptions::From, so a change to one needs the same change in the other.
const QString kConnectionHelp =
    QStringLiteral("Connection (default: the communication settings saved by sgcenter's Setup\n"
                   "Comm, and its target group when one is set and the address book has it):\n"
                   "  --port DEVICE        serial port: a device path such as /dev/ttyUSB0, or\n"
                   "                       COMn (/dev/ttyS(n-1) unless settings' [Ports] map it)\n"
                   "  --baud N             line speed, 1 to 4000000 (saved default 9600)\n"
                   "  --address N          sign address, 0 to 255; 0 reaches every sign on the\n"
                   "                       line, and none of them answers\n"
                   "  --group N            sign group, 0 to 255\n"
                   "  --protocol 0|1|3     protocol level: 0 VAV 1.x, 1 VAV 2.x, 3 VAV 3.x\n"
                   "  --target-group NAME  the signs of this address-book group\n"
                   "Options given replace the saved values one by one. --port, --baud, --address\n"
                   "and --group leave out a saved target group; they cannot be combined with\n"
                   "--target-group.\n");

// Each paragraph broken between words into lines of at most width characters.
QString Wrapped(const QString &text, int width)
{
    QString out;
    // Two newlines in a row give an empty line, because the empty paragraph between them still
    // adds its own newline below.
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the space before the word. With width 79, a line of 74 characters takes a
            // word of 4 (74 + 1 + 4 = 79) but not one of 5. A word longer than width is not split
            // and stands alone on its line.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                out += line + u'\n';
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // The last paragraph gets its newline too; CommandHelp adds just one more to get a blank
        // line.
        out += line + u'\n';
    }
    return out;
}

} // namespace

const QList<TCliCommand> &CliCommands()
{
    // + binds tighter than <<, so the two lists are joined first and the render command is
    // appended last. The static is filled on the first call and not changed afterwards.
    static const QList<TCliCommand> commands = SendCommands() + ManagementCommands()
                                               << RenderCommand();
    return commands;
}

const TCliCommand *FindCliCommand(const QString &name)
{
    // The loop variable must stay a reference: the address returned is that of the entry in the
    // static list, which remains valid until the program exits. The comparison is case-sensitive.
    for (const TCliCommand &command : CliCommands()) {
        if (command.Name == name)
            return &command;
    }
    return nullptr;
}

QList<TOptionSpec> CliOptionSpecs()
{
    // An option added here must also be named in the Options of the commands that take it, or
    // CheckCommandUse refuses it everywhere.
    return kProgramOptionSpecs + QList<TOptionSpec>{
                                     {QStringLiteral("json"), false},
                                     {QStringLiteral("out"), true},
                                     {QStringLiteral("at"), true},
                                 };
}

void CheckCommandUse(const TCliCommand &command, const TParsedArguments &args,
                     const QStringList &words)
{
    for (auto it = args.Options.cbegin(); it != args.Options.cend(); ++it) {
        // Options are checked before the words, so "power --json" is reported for its option and
        // not for the missing argument.
        if (!IsProgramOption(it.key()) && !command.Options.contains(it.key()))
            throw UsageError(QStringLiteral("option \"--%1\" does not apply to \"%2\"")
                                 .arg(it.key(), command.Name));
    }
    const int count = int(words.size());
    // A negative MaxWords means no upper limit: "rm" has 1 and -1, so it needs one name and takes
    // however many follow. "mv" has 2 and 2 and takes exactly two.
    if (count < command.MinWords || (command.MaxWords >= 0 && count > command.MaxWords))
        throw UsageError(QStringLiteral("usage: %1").arg(Usage(command)));
}

QString ProgramHelp()
{
    QString help = QStringLiteral(
        "Usage: sgctl [CONNECTION OPTIONS] COMMAND [ARGUMENTS]\n"
        "\n"
        "Runs the sign jobs of sgcenter from the command line: for scripts, cron and\n"
        "checking a sign without a desktop. It reaches the sign the way sgcenter does,\n"
        "through the same saved settings and address book unless told otherwise.\n"
        "\n"
        "Commands:\n");
    for (const TCliCommand &command : CliCommands()) {
        const QString left = (command.Name + u' ' + command.Arguments).trimmed();
        // A long synopsis stands on a line of its own.
        const QString gap = left.size() < 23 ? QString() : QStringLiteral("\n") + QString(24, u' ');
        // Summaries start in the same column either way: two spaces, 22 for the synopsis and one
        // more make 25, and the gap of a long synopsis puts 24 spaces plus that one on a new line.
        // The limit of 23 above belongs to the field width of 22.
        help += QStringLiteral("  %1%2 %3\n").arg(left, -22).arg(gap, command.Summary);
    }
    help += QStringLiteral("send and quick-send go to every sign of a target group; every other "
                           "command to\nthe group's first sign.\n\n") +
            kConnectionHelp;
    help += QStringLiteral(
        "\n"
        "Other options:\n"
        "  -h, --help           this help; with a command (or \"help COMMAND\"), its help\n"
        "  -V, --version        the program's version\n"
        "\n"
        "Output: results on stdout; errors on stderr, one line each, \"sgctl: \" and the\n"
        "message. While a job runs, a progress bar is drawn on stderr when stderr is a\n"
        "terminal; otherwise nothing but the error lines is written there.\n"
        "\n"
        "Ctrl+C (SIGINT or SIGTERM) aborts the link at once, prints \"User break.\"\n"
        "and exits with 130; a file being fetched is not left half-written.\n"
        "\n"
        "Exit status:\n"
        "  0    done\n"
        "  1    the sign or the link failed (also a sign of the target group)\n"
        "  2    bad usage or bad input; nothing was sent\n"
        "  130  interrupted\n"
        "\n"
        "Files:\n");
    help += QStringLiteral("  %1\n      the saved settings (shared with sgcenter)\n")
                .arg(TSettingsStore::settingsFilePath());
    help += QStringLiteral("  %1\n      the address book\n").arg(TAddressBookFile::DefaultPath());
    return help;
}

QString CommandHelp(const TCliCommand &command)
{
    // All four texts go into one arg call, which fills the places in a single pass, so a percent
    // sign in a command's details is not taken for a place marker.
    const QString help =
        QStringLiteral("Usage: %1\n\n%2 (%3).\n\n%4")
            .arg(Usage(command), command.Name, command.Summary, Wrapped(command.Details, 79));
    return help + u'\n' + kConnectionHelp;
}

QString VersionText()
{
    return QStringLiteral("sgctl %1\n").arg(fileVersion());
}

} // namespace sg
