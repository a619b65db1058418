/*
 * Implements the commands that manage a sign's files and its running state. ManagementCommands
 * returns the table that ties each command name to its help, its argument limits and a handler. A
 * handler checks its words first, then sets up a TInstallThread of the right kind, passes it to
 * the context's RunJob and reads any results from the job once that returns. Input errors are
 * raised before RunJob, so they cost no contact with the sign.
 */
#include "cli/managementcommands.h"

#include "cli/clierror.h"
#include "cli/filelisting.h"
#include "cli/jobrunner.h"
#include "signops/installthread.h"
#include "signops/jobkinds.h"
#include "signops/signfilenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace sg {
namespace {

// A name the sign's store cannot take is refused before any link is made.
void CheckName(const QString &name, void (*check)(const QString &))
{
    // The checks report a bad name by raising Exception; turning it into a usage error keeps bad
    // input apart from a failure of the sign or link.
    try {
        check(name);
    } catch (const Exception &e) {
        throw UsageError(e.message());
    }
}

// Enough for jobs that need nothing but their kind and leave no result to read: power, restart and
// clear.
void RunKind(TCliContext &c, uint32_t kind)
{
    TInstallThread job(kind);
    c.RunJob(job);
}

void ListFiles(TCliContext &c)
{
    TInstallThread job(jkListFiles);
    TFileListing listing;
    // Records and totals may arrive one by one through these callbacks. They hold listing by
    // reference, so it has to live until RunJob returns, and it is read only after that.
    job.OnOldRecord = [&listing](const TSGFile &record) { listing.Files.append(record); };
    job.OnOldTotals = [&listing](const TOldDirectoryTotals &totals) {
        listing.TotalBytes = totals.TotalBytes;
        listing.FreeBytes = totals.FreeBytes;
    };
    c.RunJob(job);
    // Level 3 hands over the whole directory at the end; like the file manager, an empty one
    // shows no totals.
    if (!job.Files.isEmpty()) {
        // Replaces whatever the callbacks gathered instead of adding to it, so no file is listed
        // twice.
        listing.Files = job.Files;
        listing.TotalBytes = job.TotalBytes;
        listing.FreeBytes = job.FreeBytes;
    }
    if (c.Args.Has(QStringLiteral("json")))
        c.Print(ListingJson(listing));
    else
        c.Print(ListingText(listing));
}

// A directory receives the file under its own name; any other path is the local file itself,
// replaced only once the whole file has arrived.
void GetFile(TCliContext &c)
{
    const QString name = c.Words[0];
    CheckName(name, &CheckDownloadName);
    const QString dest = c.Words.size() > 1 ? c.Words[1] : QStringLiteral(".");
    const QFileInfo destInfo(dest);
    TInstallThread job(jkDownloadFiles);
    job.FileNames = QStringList{name};
    // The default "." takes this branch, as does any existing folder; the job then writes there
    // directly, without the staging step below.
    if (destInfo.isDir()) {
        job.TargetFolder = destInfo.filePath();
        c.RunJob(job);
        return;
    }
    // The parent of the destination: "out/page.bin" gives the full path of "out". It must exist
    // already, as it is not created here.
    const QString folder = destInfo.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw UsageError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    // The staging folder sits beside the destination because rename works only within one file
    // system. It is removed with its contents when this function ends, also when RunJob throws, so
    // an interrupted fetch leaves the old file as it was.
    QTemporaryDir staging(folder + QStringLiteral("/.sgctl-XXXXXX"));
    if (!staging.isValid())
        throw TCliError(
            kExitFailed,
            QStringLiteral("Cannot write into \"%1\": %2").arg(folder, staging.errorString()));
    job.TargetFolder = staging.path();
    c.RunJob(job);
    const QString fetched = LocalFilePath(staging.path(), name);
    // rename puts the new file in place of an existing one in a single step, so no reader finds a
    // partly written file under the destination name.
    if (std::rename(QFile::encodeName(fetched).constData(),
                    QFile::encodeName(destInfo.absoluteFilePath()).constData()) != 0)
        throw TCliError(kExitFailed,
                        QStringLiteral("Cannot write \"%1\": %2").arg(dest, qt_error_string()));
}

// Under another name the file is uploaded from a private copy of that name, with its time.
void PutFile(TCliContext &c)
{
    const QString path = c.Words[0];
    QFile file(path);
    // Opening the file here proves it readable before a link is made. isFile refuses folders and
    // missing paths.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("Cannot read \"%1\": %2")
                             .arg(path, QFileInfo::exists(path) ? file.errorString()
                                                                : QStringLiteral("no such file")));
    const QString ownName = QFileInfo(path).fileName();
    const QString name = c.Words.size() > 1 ? c.Words[1] : ownName;
    CheckName(name, &CheckSignFileName);
    TInstallThread job(jkUploadFiles);
    // Declared outside the branch so that the copy still exists while RunJob uploads it; the
    // folder is deleted when the function ends.
    std::optional<QTemporaryDir> copyDir;
    // Uploading the path itself is enough when the names agree, as for "put a/x.bin x.bin". Only
    // "put a/x.bin y.bin" needs a copy called y.bin.
    if (name == ownName) {
        job.FileNames = QStringList{path};
    } else {
        copyDir.emplace();
        const QString copy = copyDir->filePath(name);
        QFile target(copy);
        // The order matters, and the chain stops at the first failure: the file must be copied
        // before it is opened, and setFileTime works only on an open file. ReadWrite keeps the
        // contents, where WriteOnly alone would empty the copy. target is closed at the end of
        // this block, before the upload.
        if (!copyDir->isValid() || !file.copy(copy) || !target.open(QIODevice::ReadWrite) ||
            !target.setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime))
            throw TCliError(kExitFailed,
                            QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
        job.FileNames = QStringList{copy};
    }
    c.RunJob(job);
}

void RenameFile(TCliContext &c)
{
    TInstallThread job(jkRenameFile);
    job.OldName = c.Words[0];
    job.NewName = c.Words[1];
    // Both names are checked before the job runs, so a bad NEW is refused without touching OLD.
    CheckName(job.OldName, &CheckSignFileName);
    CheckName(job.NewName, &CheckSignFileName);
    c.RunJob(job);
    if (job.RenameResult == 0)
        return;
    QString message = QStringLiteral("Renaming %1 to %2 failed").arg(job.OldName, job.NewName);
    // Only a positive result is a number from the sign: 5 gives "Renaming a to b failed (the
    // sign's error 5).", while a negative one gives the sentence without the bracket.
    if (job.RenameResult > 0)
        message += QStringLiteral(" (the sign's error %1)").arg(job.RenameResult);
    throw TCliError(kExitFailed, message + u'.');
}

void RemoveFiles(TCliContext &c)
{
    // All names are checked before the one job starts, so a single bad name means that none of the
    // files is removed.
    for (const QString &name : c.Words)
        CheckName(name, &CheckSignFileName);
    TInstallThread job(jkRemoveFiles);
    job.FileNames = c.Words;
    c.RunJob(job);
}

void Power(TCliContext &c)
{
    const QString state = c.Words[0];
    // The match is exact, so "ON" is refused. Past this test, anything other than "on" can only be
    // "off".
    if (state != u"on" && state != u"off")
        throw UsageError(QStringLiteral("power takes \"on\" or \"off\", not \"%1\"").arg(state));
    RunKind(c, state == u"on" ? jkPowerOn : jkPowerOff);
}

} // namespace

QList<TCliCommand> ManagementCommands()
{
    // Appended after a newline in each Details text, so Wrapped sets it as a paragraph of its own.
    const QString firstSign =
        QStringLiteral("With a target group, the first sign of the group is reached.");
    // The two numbers in a row are MinWords and MaxWords. Handlers index c.Words without checking
    // its size, so the limits must match them: RenameFile reads Words[1] and needs a minimum of 2,
    // while GetFile and PutFile test the size before reading their optional second word.
    return {
        {QStringLiteral("ls"),
         QStringLiteral("[--json]"),
         QStringLiteral("list the sign's files"),
         QStringLiteral("Prints one line per file of the sign's store: name, last modified "
                        "(year.month.day hh:mm:ss) and size in bytes, then \"Total N bytes (N "
                        "bytes free)\". --json prints {\"files\": [{\"name\", \"attr\", "
                        "\"modified\", \"size\"}], \"totalBytes\", \"freeBytes\"} instead.\n") +
             firstSign,
         {QStringLiteral("json")},
         0,
         0,
         false,
         &ListFiles},
        {QStringLiteral("get"),
         QStringLiteral("NAME [DEST]"),
         QStringLiteral("fetch a file from the sign"),
         QStringLiteral("Fetches the sign's file NAME into DEST: a folder (default: the current "
                        "one) receives it under its own name, any other path is the file to "
                        "write. The local file is replaced only once the whole file has "
                        "arrived.\n") +
             firstSign,
         {},
         1,
         2,
         false,
         &GetFile},
        {QStringLiteral("put"),
         QStringLiteral("FILE [NAME]"),
         QStringLiteral("store a file on the sign"),
         QStringLiteral("Stores the local FILE in the sign's store under NAME (default: its own "
                        "name; at most 12 characters, case kept), with its last-modified time. "
                        "A name ending \".sys\" is stored as a system file.\n") +
             firstSign,
         {},
         1,
         2,
         false,
         &PutFile},
        {QStringLiteral("mv"),
         QStringLiteral("OLD NEW"),
         QStringLiteral("rename a file on the sign"),
         QStringLiteral("Renames the sign's file OLD to NEW. The sign refuses a NEW that another "
                        "file has.\n") +
             firstSign,
         {},
         2,
         2,
         false,
         &RenameFile},
        {QStringLiteral("rm"),
         QStringLiteral("NAME..."),
         QStringLiteral("remove files from the sign"),
         QStringLiteral("Removes the named files from the sign's store.\n") + firstSign,
         {},
         1,
         -1,
         false,
         &RemoveFiles},
        {QStringLiteral("power"),
         QStringLiteral("on|off"),
         QStringLiteral("switch the sign's display on or off"),
         QStringLiteral("Switches the sign's display on or off.\n") + firstSign,
         {},
         1,
         1,
         false,
         &Power},
        {QStringLiteral("restart"),
         QString(),
         QStringLiteral("restart the sign's program"),
         QStringLiteral("Restarts the sign's program; the sign keeps its files.\n") + firstSign,
         {},
         0,
         0,
         false,
         [](TCliContext &c) { RunKind(c, jkRestart); }},
        {QStringLiteral("clear"),
         QString(),
         QStringLiteral("clear the sign's memory"),
         QStringLiteral("Clears the sign's memory: every file except the system files "
                        "(firmware, fonts) is removed.\n") +
             firstSign,
         {},
         0,
         0,
         false,
         [](TCliContext &c) { RunKind(c, jkClearMemory); }},
    };
}

} // namespace sg
