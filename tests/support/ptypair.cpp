/*
 * Opens a pseudo-terminal and sets its line raw, then lets a test exchange bytes through the
 * master side. The master is non-blocking, so write() and readAvailable() use poll to wait for
 * room or data.
 */
#include "ptypair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sg::test {

TPtyPair::TPtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        // Resetting to -1 makes isValid() false and keeps the destructor from closing the
        // descriptor a second time.
        m_master = -1;
        return;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) == 0)
        m_slavePath = QString::fromLocal8Bit(name);
    // The slave keeps its cooked defaults until the code under test opens it; make the
    // line raw from the start, as a sign's UART would be.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

TPtyPair::~TPtyPair()
{
    if (m_master >= 0)
        ::close(m_master);
}

void TPtyPair::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (put > 0) {
            done += put;
            continue;
        }
        // A write may take only part of the bytes; when it takes none, this waits up to 100 ms for
        // room before trying again.
        pollfd fd{m_master, POLLOUT, 0};
        ::poll(&fd, 1, 100);
    }
}

QByteArray TPtyPair::readAvailable(int waitMs)
{
    QByteArray out;
    pollfd fd{m_master, POLLIN, 0};
    // Only the wait for the first chunk uses waitMs. After that the timeout is 0, so the call
    // returns once nothing more is pending.
    while (::poll(&fd, 1, out.isEmpty() ? waitMs : 0) > 0) {
        char chunk[4096];
        const ssize_t got = ::read(m_master, chunk, sizeof chunk);
        if (got <= 0)
            break;
        out.append(chunk, got);
    }
    return out;
}

} // namespace sg::test
