/*
 * Drives a terminal device through a non-blocking descriptor, with all timed waiting done in
 * waitFor. That wait watches the device together with an eventfd, which lets interrupt() end it
 * from another thread. Reads pass through a read-ahead buffer that must be emptied whenever the
 * port is opened, closed, purged or drained. Calls go in the order open, configure, then
 * transfers; configure also records the rate from which flush works out how long bytes take on the
 * line.
 */
#include "platform/serialport.h"

#include "base/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sg {
namespace {

// The rates configure accepts, each with its termios constant; a number not listed here is
// refused.
constexpr std::pair<int, speed_t> kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Unix98 pseudo-terminal slaves.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

// Ten bits a byte on the line: start, eight data bits, stop.
std::chrono::nanoseconds lineTime(std::size_t bytes, int baudRate)
{
    // 96 bytes at 9600 baud are 960 bits, which gives 100,000,000 ns, or 100 ms. The product is
    // taken in 64 bits, as it soon outgrows an int.
    return std::chrono::nanoseconds(int64_t(bytes) * 10 * 1'000'000'000 / baudRate);
}

} // namespace

// The wake descriptor lives as long as the object, not just while the port is open, so interrupt()
// has something to write to at any time. It is non-blocking because it is also read when nothing
// may be waiting in it.
TSerialPort::TSerialPort() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TSerialPort::~TSerialPort()
{
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool TSerialPort::open(const QString &devicePath)
{
    close();
    const QByteArray path = devicePath.toLocal8Bit();
    // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
    // at once. O_NOCTTY keeps the line from becoming the program's controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // TIOCEXCL keeps other programs out, but not the superuser; the lock keeps out every
    // other instance of ours, whoever runs it.
    if (!::isatty(fd) || ::fstat(fd, &info) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    // The device's major number tells a pseudo-terminal from a real line; flush and write treat
    // the two differently.
    const unsigned deviceMajor = major(info.st_rdev);
    m_pseudoTerminal = deviceMajor >= kPtySlaveMajorFirst && deviceMajor <= kPtySlaveMajorLast;
    m_fd = fd;
    m_readPos = m_readEnd = 0;
    m_lineFreeAt = Clock::now();
    return true;
}

// Does nothing on a closed port, so open and the destructor can call it freely. Exclusive mode
// belongs to the terminal and not to the descriptor, so it is lifted before the descriptor is
// closed.
void TSerialPort::close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_readPos = m_readEnd = 0;
}

bool TSerialPort::isStandardRate(int baudRate)
{
    return std::any_of(std::begin(kRates), std::end(kRates),
                       [baudRate](const auto &rate) { return rate.first == baudRate; });
}

void TSerialPort::configure(int baudRate)
{
    // The rate is looked up before the port is checked, so an unknown rate raises BadBaudRate even
    // on a closed port.
    const auto *rate = std::find_if(std::begin(kRates), std::end(kRates),
                                    [baudRate](const auto &r) { return r.first == baudRate; });
    if (rate == std::end(kRates))
        throw ESgappException(ESgappException::BadBaudRate);
    if (m_fd < 0)
        throw ESgappException(ESgappException::PortNotOpen);

    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        throw ESgappException(ESgappException::CannotOpenPort);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once with whatever has come, even nothing; the waiting is
    // left to waitFor.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetspeed(&tio, rate->second) != 0 || ::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        throw ESgappException(ESgappException::BadBaudRate);
    // A pseudo-terminal has no modem lines; a real port without them still works.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines);
    // Kept only once the device has taken the settings, since the line-time sums rely on it.
    m_baudRate = baudRate;
}

void TSerialPort::checkInterrupt()
{
    if (m_interrupted.load())
        throw EUserBreak();
}

void TSerialPort::interrupt()
{
    // The flag is set before the wake-up is written, so a waiter that wakes finds it set. It stays
    // set, and later waits throw too, until resetInterrupt.
    m_interrupted.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

void TSerialPort::resetInterrupt()
{
    m_interrupted.store(false);
    // Reading an eventfd sets its count back to 0, so one read clears any number of earlier
    // wake-ups.
    uint64_t count = 0;
    [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
}

// Returns true only when the device reports one of the wanted events, and false at the deadline or
// when polling fails; an interrupt raises EUserBreak. With events 0 the device is left out, which
// makes this a sleep that can be interrupted.
bool TSerialPort::waitFor(short events, Clock::time_point deadline)
{
    bool deviceGone = false;
    for (;;) {
        checkInterrupt();
        // Held at zero because ppoll refuses a negative time. A deadline already past still polls
        // once, so a device that is ready is noticed.
        const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_fd, events, 0}};
        // A device that has hung up would make every poll return at once, so it is left out and
        // the rest of the time is slept through.
        const nfds_t count = (events != 0 && !deviceGone && m_fd >= 0) ? 2 : 1;
        const int ready = ::ppoll(fds, count, &wait, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (ready == 0)
            return false;
        if (fds[0].revents & POLLIN) {
            checkInterrupt();
            // A wake-up left over from before the last resetInterrupt().
            uint64_t stale = 0;
            [[maybe_unused]] const auto got = ::read(m_wakeFd, &stale, sizeof stale);
        }
        if (count == 2) {
            // Looked at before the hang-up bits, so input that came ahead of a hang-up is still
            // read.
            if (fds[1].revents & events)
                return true;
            // The other end has gone; the line stays silent until the deadline.
            if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))
                deviceGone = true;
        }
    }
}

bool TSerialPort::waitReadable(Clock::time_point deadline)
{
    return waitFor(POLLIN, deadline);
}

bool TSerialPort::waitWritable(Clock::time_point deadline)
{
    return waitFor(POLLOUT, deadline);
}

// Replaces the buffer's content, so it may be called only when what it holds is used up or
// unwanted. The result is 0 both when nothing has come and on an error; the callers then go on to
// wait.
std::size_t TSerialPort::fillReadAhead()
{
    m_readPos = m_readEnd = 0;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_readAhead.data(), m_readAhead.size());
        if (got > 0) {
            m_readEnd = std::size_t(got);
            return m_readEnd;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

std::size_t TSerialPort::read(char *buffer, std::size_t count, int timeoutMs)
{
    if (m_fd < 0)
        return 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < count) {
        // Input that is already there is taken before the deadline is looked at, so even a
        // time-out of 0 returns what has come.
        if (m_readPos == m_readEnd && fillReadAhead() == 0) {
            if (!waitReadable(deadline))
                break;
            continue;
        }
        // With 10 bytes wanted and 4 buffered, 4 are copied and the next round refills; what is
        // left over in the buffer serves the next call.
        const std::size_t take = std::min(count - done, m_readEnd - m_readPos);
        std::memcpy(buffer + done, m_readAhead.data() + m_readPos, take);
        m_readPos += take;
        done += take;
    }
    return done;
}

std::size_t TSerialPort::write(const char *buffer, std::size_t count, int timeoutMs)
{
    if (m_fd < 0)
        return 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(m_fd, buffer + done, count - done);
        if (put > 0) {
            done += std::size_t(put);
            // Counts from the later of now and the end of the previous bytes, so writes in quick
            // succession add up: two of 96 bytes at 9600 baud keep the line busy for 200 ms.
            if (m_pseudoTerminal)
                m_lineFreeAt = std::max(m_lineFreeAt, Clock::now()) +
                               std::chrono::duration_cast<Clock::duration>(
                                   lineTime(std::size_t(put), m_baudRate));
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        // EAGAIN means the output queue is full and is worth waiting for; another error ends the
        // write with the count so far.
        if (put < 0 && errno != EAGAIN)
            break;
        if (!waitWritable(deadline))
            break;
    }
    return done;
}

// Watches the output queue instead of calling tcdrain straight away, because interrupt() can end
// waitFor but not tcdrain.
void TSerialPort::waitLineEmpty()
{
    for (;;) {
        int pending = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &pending) != 0 || pending <= 0)
            break;
        // Sleeps for as long as the queued bytes need, but asks again after at most 50 ms: 960
        // bytes at 9600 baud would take a full second.
        const auto slice = std::min<Clock::duration>(
            std::chrono::duration_cast<Clock::duration>(lineTime(std::size_t(pending), m_baudRate)),
            std::chrono::milliseconds(50));
        waitFor(0, Clock::now() + slice + std::chrono::microseconds(100));
    }
    // What is left sits in the UART's own buffer: a few characters.
    ::tcdrain(m_fd);
}

void TSerialPort::flush()
{
    if (m_fd < 0)
        return;
    // The queue of a pseudo-terminal says nothing about line time, so the moment worked out in
    // write is used.
    if (m_pseudoTerminal)
        waitFor(0, m_lineFreeAt);
    else
        waitLineEmpty();
}

void TSerialPort::purge(bool output, bool input)
{
    if (m_fd < 0)
        return;
    if (output && input)
        ::tcflush(m_fd, TCIOFLUSH);
    else if (output)
        ::tcflush(m_fd, TCOFLUSH);
    else if (input)
        ::tcflush(m_fd, TCIFLUSH);
    // The kernel's flush does not reach bytes already copied into the read-ahead buffer.
    if (input)
        m_readPos = m_readEnd = 0;
    // Dropped output takes no line time, so a following flush need not wait for it.
    if (output)
        m_lineFreeAt = Clock::now();
}

void TSerialPort::drain(int quietMs, int limitMs)
{
    if (m_fd < 0)
        return;
    m_readPos = m_readEnd = 0;
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        // Each batch of input starts the quiet time again, but never beyond the limit.
        const auto quietEnd = std::min(limit, Clock::now() + std::chrono::milliseconds(quietMs));
        if (fillReadAhead() == 0 && !waitReadable(quietEnd))
            break;
        m_readPos = m_readEnd = 0;
        // While input keeps coming, the wait above is not reached, so this test is what ends the
        // loop.
        if (Clock::now() >= limit)
            break;
    }
}

// Polls the wake descriptor alone, so it works on a closed port too.
void TSerialPort::pause(int ms)
{
    waitFor(0, Clock::now() + std::chrono::milliseconds(ms));
}

} // namespace sg
