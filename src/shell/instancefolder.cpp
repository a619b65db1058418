/*
 * Chooses a folder, creates it if needed and only then checks it, so one that already existed must
 * pass the same test as a new one. A runtime folder that fails this test is passed over for the
 * temporary folder.
 */
#include "shell/instancefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace sg {
namespace {

bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    // lstat examines a symbolic link itself, so a link to a folder fails S_ISDIR below.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Mode 0750 & 077 leaves 050 and is refused; 0700 leaves 0.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString instanceFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && isPrivateFolder(runtime)
                               ? runtime + QStringLiteral("/sgcenter")
                               : QDir::tempPath() + QStringLiteral("/sgcenter-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : QString();
}

QString instanceSocketPath(const QString &folder, qint64 handle)
{
    return folder + QStringLiteral("/sgcenter-%1").arg(handle);
}

qint64 ownHandle()
{
    return QCoreApplication::applicationPid();
}

} // namespace sg
