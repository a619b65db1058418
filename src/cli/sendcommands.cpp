/*
 * Gives the command line its jobs that talk to a sign: sending a message, setting the clock,
 * reading the information lines and reading the screen. SendCommands is the table that ties each
 * command's help text to a handler. Each handler builds a TCommThread of the matching kind, fills
 * in what the job needs and passes it to c.RunJob; the reading handlers then take the result from
 * the job's own fields. Bad input is raised as a usage error before the job runs.
 */
#include "cli/sendcommands.h"

#include "cli/clierror.h"
#include "cli/printabletext.h"
#include "cli/textmessage.h"
#include "signops/commthread.h"
#include "signops/textsenddocument.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace sg {
namespace {

// Case matters to Qt here: MM is the month, mm the minutes, and HH the hour from 00 to 23.
constexpr const char *kTimeFormat = "yyyy-MM-dd HH:mm:ss";

QDateTime TimeOption(const QString &text)
{
    // fromString checks the calendar as well as the form, so 2024-02-30 10:00:00 is refused too.
    // The result is in local time.
    const QDateTime time = QDateTime::fromString(text, QString::fromLatin1(kTimeFormat));
    if (!time.isValid())
        throw UsageError(
            QStringLiteral("The time \"%1\" is not of the form YYYY-MM-DD hh:mm:ss.").arg(text));
    return time;
}

// Nothing of a one-shot process has been sent before, so a Quick Send sends the whole text
// too, only without clearing the memory and setting the clock first.
void SendText(TCliContext &c, TSendKind kind)
{
    // The document works on the message's editor and the job points at the document. All three are
    // locals in this order, so each outlives the one that uses it.
    TTextMessage message(c.Words[0]);
    TTextSendDocument document(message.Edit(), [] { return false; }, {});
    TCommThread job(kind);
    job.Document = &document;
    c.RunJob(job);
}

void AdjustTime(TCliContext &c)
{
    TCommThread job(skAdjustTime);
    if (c.Args.Has(QStringLiteral("at"))) {
        const QDateTime at = TimeOption(c.Args.Value(QStringLiteral("at")));
        // Captured by value, because at ends with this block while the job calls the function
        // later, inside RunJob.
        job.ClockTime = [at] { return at; };
    } else {
        // The clock is read when the job asks for it, not when the command starts, so time spent
        // before that does not make the setting late.
        job.ClockTime = [] { return QDateTime::currentDateTime(); };
    }
    c.RunJob(job);
}

// "key=value" split at the first "=", both trimmed; a line without one is a key alone.
QJsonDocument InfoJson(const QStringList &lines)
{
    QJsonObject values;
    for (const QString &line : lines) {
        // Only the first "=" splits: "A=1=2" gives the key "A" and the value "1=2".
        const qsizetype equals = line.indexOf(u'=');
        const QString key = (equals < 0 ? line : line.left(equals)).trimmed();
        // The first line of a key wins and a line with an empty key, such as "=5", gets no entry.
        // Neither is lost: the "lines" array still holds every line in its order, while
        // QJsonObject sorts "values" by key.
        if (!key.isEmpty() && !values.contains(key))
            values.insert(key, equals < 0 ? QString() : line.mid(equals + 1).trimmed());
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("lines"), QJsonArray::fromStringList(lines)},
                                     {QStringLiteral("values"), values}});
}

void SignInfo(TCliContext &c)
{
    TCommThread job(skSignInfo);
    c.RunJob(job);
    // InfoLines is read after RunJob has returned; a job that raises prints nothing.
    if (c.Args.Has(QStringLiteral("json"))) {
        c.Print(InfoJson(job.InfoLines).toJson(QJsonDocument::Indented));
        return;
    }
    QString text;
    // The text comes from the sign, so it passes through PrintableText before it reaches the
    // terminal.
    for (const QString &line : job.InfoLines)
        text += PrintableText(line) + u'\n';
    c.Print(text);
}

void Snapshot(TCliContext &c)
{
    const QString path = c.Words[0];
    // Lower case lets OUT.PNG pass. The check stands before the job so that a wrong name is
    // refused without reaching the sign.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"png" && suffix != u"bmp")
        throw UsageError(QStringLiteral("snapshot writes a .png or a .bmp file, not \"%1\"")
                             .arg(QFileInfo(path).fileName()));
    TCommThread job(skSnapshot);
    c.RunJob(job);
    // Opened after the job, so a failed read leaves an older picture alone. The format is passed
    // to save() because a device, unlike a file name, has no extension to choose by.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !job.Snapshot.save(&file, qPrintable(suffix)) ||
        !file.commit())
        throw TCliError(kExitFailed,
                        QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

} // namespace

QList<TCliCommand> SendCommands()
{
    // Shared by send and quick-send only; the other three commands work with the first sign of a
    // group and say so in their own text.
    const QString everySign = QStringLiteral(
        "With a target group it goes to every sign of the group in turn; a sign that fails is "
        "named on its own line, the others still get the message, and the exit status is 1.");
    return {
        {QStringLiteral("send"),
         QStringLiteral("FILE.sgt"),
         QStringLiteral("send a text message (Send)"),
         QStringLiteral("Clears the sign's memory, sets its clock to the computer's time, then "
                        "stores the pages of the text message FILE.sgt (0000.emb, 0001.emb, ...) "
                        "and the schedule autorun.rdf that plays them, and restarts the sign's "
                        "program so that it shows them.\n") +
             everySign,
         {},
         1,
         1,
         true,
         [](TCliContext &c) { SendText(c, skSend); }},
        {QStringLiteral("quick-send"),
         QStringLiteral("FILE.sgt"),
         QStringLiteral("send a text message, keeping the sign's memory"),
         QStringLiteral("Like send, but the sign's memory is not cleared and its clock is not "
                        "set: the pages and autorun.rdf replace the sign's files of the same "
                        "names, and other files stay. (sgcenter's Quick Send skips a document "
                        "that the sign already holds; sgctl cannot know what was sent before, "
                        "so it always sends the whole message.)\n") +
             everySign,
         {},
         1,
         1,
         true,
         [](TCliContext &c) { SendText(c, skQuickSend); }},
        {QStringLiteral("time"),
         QStringLiteral("[--at \"YYYY-MM-DD hh:mm:ss\"]"),
         QStringLiteral("set the sign's clock"),
         QStringLiteral("Sets the sign's clock to the given local time, or to the computer's "
                        "present time without --at. With a target group, the first sign of the "
                        "group is set."),
         {QStringLiteral("at")},
         0,
         0,
         false,
         &AdjustTime},
        {QStringLiteral("info"),
         QStringLiteral("[--json]"),
         QStringLiteral("print the sign's information lines"),
         QStringLiteral("Prints the sign's own report of its hardware, firmware, memory and "
                        "settings, one line as the sign sends it (KEY=VALUE). --json prints "
                        "{\"lines\": [...], \"values\": {KEY: VALUE}} instead (the first value of "
                        "a key). With a target group, the first sign of the group is read."),
         {QStringLiteral("json")},
         0,
         0,
         false,
         &SignInfo},
        {QStringLiteral("snapshot"),
         QStringLiteral("OUT.png|OUT.bmp"),
         QStringLiteral("save what the sign's display shows"),
         QStringLiteral("Reads the sign's current screen and writes it, unmagnified, as a PNG or "
                        "a Windows bitmap as the extension says; the file is written whole or "
                        "not at all. With a target group, the first sign of the group is read."),
         {},
         1,
         1,
         false,
         &Snapshot},
    };
}

} // namespace sg
