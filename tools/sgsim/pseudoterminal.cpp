/*
 * Opens a pseudo-terminal pair, sets its line raw and can put a symbolic link to the slave device
 * at a path of the caller's choice. The constructor leaves both descriptors and the device name
 * ready, which makeLink then relies on, and the destructor releases them again. Failures to open,
 * unlock, name or link are thrown with the system's error text.
 */
#include "pseudoterminal.h"

#include "base/errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sg::sim {
namespace {

[[noreturn]] void fail(const QString &what)
{
    throw Exception(
        QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
}

QString linkTarget(const QByteArray &path)
{
    // readlink adds no terminating zero, so the returned length sets the end of the name.
    char buffer[4096];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

} // namespace

TPseudoTerminal::TPseudoTerminal()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        fail(QStringLiteral("Can not open a pseudo-terminal"));
    // A constructor that throws gets no destructor call, so each failure from here on closes the
    // master itself.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        fail(QStringLiteral("Can not unlock the pseudo-terminal"));
    }
    const char *name = ::ptsname(m_master);
    if (!name) {
        ::close(m_master);
        fail(QStringLiteral("Can not name the pseudo-terminal"));
    }
    m_device = QFile::decodeName(name);

    // Raw mode stops echo, line editing and CR/LF translation, which would alter binary packets.
    termios raw{};
    if (::tcgetattr(m_master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0) {
        ::close(m_master);
        fail(QStringLiteral("Can not open %1").arg(m_device));
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
}

TPseudoTerminal::~TPseudoTerminal()
{
    // Another process may have replaced the link since, so it is removed only while it still names
    // this device.
    if (!m_link.isEmpty() && linkTarget(QFile::encodeName(m_link)) == m_device)
        ::unlink(QFile::encodeName(m_link).constData());
    ::close(m_slave);
    ::close(m_master);
}

void TPseudoTerminal::makeLink(const QString &path)
{
    const QByteArray target = QFile::encodeName(m_device);
    const QByteArray linkPath = QFile::encodeName(path);
    // lstat judges the link itself, so a dangling link can still be replaced.
    struct stat st {};
    if (::lstat(linkPath.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        throw Exception(QStringLiteral("%1 exists and is not a symbolic link").arg(path));
    // Made beside its place and renamed over it, so the path never points nowhere.
    const QByteArray temporary = linkPath + ".sgsim-" + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    if (::symlink(target.constData(), temporary.constData()) != 0)
        fail(QStringLiteral("Can not make the link %1").arg(path));
    if (::rename(temporary.constData(), linkPath.constData()) != 0) {
        // unlink may overwrite errno, and fail must report why the rename failed.
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        fail(QStringLiteral("Can not make the link %1").arg(path));
    }
    m_link = path;
}

} // namespace sg::sim
