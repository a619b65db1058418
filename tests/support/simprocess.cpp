/*
 * Starts the program named by SGSIM as a child process and takes the pty path from its first line
 * of output. start() ends a running child and clears the old results, then waits for the launch
 * and for that line, with up to 5 s for each. stop() also serves the destructor, so the child ends
 * with its object.
 */
#include "support/simprocess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

namespace sg::test {
namespace {

constexpr int kStartMs = 5000;
constexpr int kStopMs = 5000;

} // namespace

TSimProcess::~TSimProcess()
{
    stop();
}

bool TSimProcess::start(const QStringList &args)
{
    stop();
    m_device.clear();
    m_error.clear();
    const QString program = QProcessEnvironment::systemEnvironment().value(QStringLiteral("SGSIM"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("SGSIM is not set");
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, args);
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!m_process.canReadLine()) {
        // The child may still be running after this failure; the next start() or the destructor
        // ends it.
        if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
            m_error = QStringLiteral("sgsim printed no PTY line");
            return false;
        }
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("PTY /"))) {
        m_error = QStringLiteral("unexpected first line: ") + line;
        return false;
    }
    // Drops the four characters "PTY " and keeps the slash: "PTY /dev/pts/3" gives "/dev/pts/3".
    m_device = line.mid(4);
    return true;
}

int TSimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return -1;
    m_process.terminate();
    if (!m_process.waitForFinished(kStopMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopMs);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace sg::test
