/*
 * Runs the sgctl program from the raw arguments to the exit status. RunSgctl sets the Qt message
 * filter and turns exceptions into error lines and statuses; inside it, Run parses the words,
 * answers --version and --help, checks the command's use and only then makes the application, the
 * job runner and the progress bar that the command gets in its TCliContext. Results go to stdout,
 * errors and progress to stderr.
 */
#include "cli/sgctl.h"

#include "cli/clierror.h"
#include "cli/commandtable.h"
#include "cli/jobrunner.h"
#include "cli/printabletext.h"
#include "cli/progressbar.h"
#include "shell/errorlist.h"
#include "shell/quitsignals.h"
#include "signops/addressbook.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace sg {
namespace {

// One line, whatever the message holds: a sign's text is shown, never obeyed.
void PrintError(const QString &message)
{
    // simplified() folds line breaks and tabs into single spaces, which keeps the message on one
    // line. It is passed as an argument, not as the format, so a "%" in it is printed as it is.
    std::fprintf(stderr, "sgctl: %s\n",
                 PrintableText(message.simplified()).toLocal8Bit().constData());
    std::fflush(stderr);
}

// Qt's own notices (no XDG_RUNTIME_DIR under cron, a font substituted) would break the rule
// of one "sgctl:" line per error on stderr; only its critical messages are passed on.
void QtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintError(message);
}

void PrintOut(const QString &text)
{
    // Adds no line end; the callers' text brings its own.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

QStringList ArgumentsOf(int argc, char **argv)
{
    // Read from argv by hand because parsing comes before there is an application object to ask.
    // Index 0, the program's name, is left out.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Text layout needs fonts and so a GUI application; without a desktop it runs offscreen.
std::unique_ptr<QCoreApplication> MakeApplication(bool needsFonts, int &argc, char **argv)
{
    // Qt keeps the reference to argc for as long as the application lives, so it must be the
    // caller's variable; a copy in this function would be gone on return.
    if (!needsFonts)
        return std::make_unique<QCoreApplication>(argc, argv);
    // A platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Command stays null when no command word was given; Words holds what follows the command word.
struct TInvocation {
    TParsedArguments Args;
    const TCliCommand *Command = nullptr;
    QStringList Words;
};

TInvocation Parse(const QStringList &arguments)
{
    TInvocation inv;
    inv.Args = ParseArguments(arguments, CliOptionSpecs());
    QStringList words = inv.Args.Positionals;
    // "help COMMAND" is "COMMAND --help".
    if (!words.isEmpty() && words.first() == u"help") {
        // "help send" becomes the command send with the option help; "help" alone leaves no words,
        // so Command stays null and Run prints the program's help.
        words.removeFirst();
        inv.Args.Options.insert(QStringLiteral("help"), QString());
    }
    if (words.isEmpty())
        return inv;
    inv.Command = FindCliCommand(words.first());
    if (!inv.Command)
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(words.first()));
    inv.Words = words.mid(1);
    return inv;
}

int Run(int argc, char **argv)
{
    const TInvocation inv = Parse(ArgumentsOf(argc, argv));
    // Stands first, so --version wins over --help. An unknown command has already been refused by
    // Parse, even beside these options.
    if (inv.Args.Has(QStringLiteral("version"))) {
        PrintOut(VersionText());
        return kExitOk;
    }
    if (inv.Args.Has(QStringLiteral("help"))) {
        PrintOut(inv.Command ? CommandHelp(*inv.Command) : ProgramHelp());
        return kExitOk;
    }
    if (!inv.Command)
        throw UsageError(QStringLiteral("no command given (see \"sgctl --help\")"));
    CheckCommandUse(*inv.Command, inv.Args, inv.Words);
    const TConnectionOptions options = TConnectionOptions::From(inv.Args);

    // Locals die in reverse order, so the application outlives the runner, the bar and the
    // context.
    const auto app = MakeApplication(inv.Command->NeedsFonts, argc, argv);
    TJobRunner runner;
    installQuitSignals([&runner] { runner.Interrupt(); });
    // The bar holds a QMutex and can be neither copied nor moved; it is built in place from the
    // returned value.
    TProgressBar bar = TProgressBar::ForStderr();
    // The function loads the settings, and the address book if needed, only when it is called, so
    // a command that never asks for a connection reads neither through it.
    TCliContext context{inv.Args, inv.Words, runner, bar, [&options] {
                            const TCommSettings saved = TCommSettings::Load();
                            const TAddressBook book = NeedsAddressBook(options, saved)
                                                          ? LoadAddressBook()
                                                          : TAddressBook();
                            return ResolveConnection(options, saved, book);
                        }};
    ErrorList().clear();
    inv.Command->Run(context);
    // Catches an interrupt that came too late for the command to notice, which would otherwise end
    // as kExitOk.
    runner.CheckInterrupted();
    return kExitOk;
}

} // namespace

int RunSgctl(int argc, char **argv)
{
    // Set before Run makes the application, so that notices from its start are filtered too.
    qInstallMessageHandler(QtMessage);
    try {
        return Run(argc, argv);
    } catch (const TCliError &e) {
        for (const QString &line : e.lines())
            PrintError(line);
        return e.exitCode();
    } catch (const EUserBreak &e) {
        PrintError(e.message());
        return kExitInterrupted;
    } catch (const Exception &e) {
        // The general handler must stay last: placed earlier, it would take a user break and
        // return kExitFailed for it.
        PrintError(e.message());
        return kExitFailed;
    }
}

} // namespace sg
