#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace sg::test {

// How long a test waits for what a job does to the virtual sign: ample on a loaded machine
// under the sanitizers; a wait that succeeds ends at once.
inline constexpr int kSignWaitMs = 30000;

// Runs the virtual sign `sgsim` (path from the environment variable SGSIM) for a test.
class TSimProcess {
public:
    TSimProcess() = default;
    ~TSimProcess();
    TSimProcess(const TSimProcess &) = delete;
    TSimProcess &operator=(const TSimProcess &) = delete;

    // Starts sgsim with these arguments and waits up to 5 s for its "PTY <device>" line.
    // False (with the reason in errorText()) when it did not come.
    bool start(const QStringList &args);
    // The pty slave device the sign serves, once started.
    QString device() const { return m_device; }
    // Sends SIGTERM and waits for the end; the exit code, or -1 when the sign was not running
    // or did not end normally.
    int stop();
    QString errorText() const { return m_error; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_device;
    QString m_error;
};

} // namespace sg::test
