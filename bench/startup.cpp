// Start-up bench: the time from starting the program until its main window is shown and
// its event loop answers on the program's socket, median of several runs, against an empty
// Qt window program measured the same way in the same run.
#include "shell/instancefolder.h"
#include "shell/shellchannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Odd, so that median() lands on a true middle value: index 9 / 2 = 4 of the sorted runs, with
// four on either side.
constexpr int kRuns = 9;

// Milliseconds until the program answers "GETI"; negative when it never does.
double timeToFirstAnswer(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // The clock starts before the process is created, so loading the program counts as part of its
    // start-up.
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return -1;
    // The path is worked out here from the child's process id, so this process and the child must
    // arrive at the same instance folder; main() therefore gives both the same XDG_RUNTIME_DIR.
    const QString socket = sg::instanceSocketPath(sg::instanceFolder(), process.processId());
    double result = -1;
    while (timer.elapsed() < 20000 && process.state() == QProcess::Running) {
        std::unique_ptr<sg::TShellChannel> channel(sg::connectShellChannel(socket, 5));
        // Until the program listens, connecting fails; the short pause keeps the polling from
        // taking much processor time from the program being measured.
        if (!channel) {
            QThread::usleep(500);
            continue;
        }
        channel->send(sg::TShellMessage::codeMessage(sg::kCodeGeti, 0, sg::ownHandle()));
        const auto reply = channel->waitForMessage(5000);
        // Only a failed connect is retried. Once connected, a missing or different reply leaves
        // the result at -1. The time is read before the shutdown below, which therefore does not
        // count.
        if (reply && reply->code == sg::kReplyKor)
            result = double(timer.nsecsElapsed()) / 1e6;
        break;
    }
    process.terminate();
    // A program that ignores the polite request for 10 seconds is killed; the last wait collects
    // it, so that it does not run on into the next measurement.
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(10000);
    return result;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper of the two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString sgcenter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir + "/../bin/sgcenter";
    const QString baseline = dir + "/bench_emptywindow";

    // Private home for the runs, so that no saved settings or running instance interfere.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *sub : {"config", "data", "cache", "runtime"})
        QDir(home.path()).mkdir(QString::fromLatin1(sub));
    // The XDG base directory specification requires the runtime directory to be accessible to its
    // owner only.
    QFile::setPermissions(home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    // A platform chosen by the caller is kept, so the bench can also be run against a real
    // display.
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    // The children get env, but instanceFolder() is called in this process, which needs the same
    // runtime directory in its own environment.
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toLocal8Bit());

    std::vector<double> ours;
    std::vector<double> base;
    // Taking turns spreads slow changes in machine load over both series instead of charging them
    // to one program.
    for (int i = 0; i < kRuns; ++i) {
        base.push_back(timeToFirstAnswer(baseline, env));
        ours.push_back(timeToFirstAnswer(sgcenter, env));
        // One failed run ends the bench, so the negative marker never gets into a median.
        if (base.back() < 0 || ours.back() < 0) {
            std::fprintf(stderr, "a program did not answer\n");
            return 1;
        }
    }
    const double m = median(ours);
    const double b = median(base);
    std::printf("start-up to main window shown, median of %d runs (%s):\n", kRuns,
                qPrintable(env.value("QT_QPA_PLATFORM")));
    std::printf("  sgcenter      %8.1f ms\n", m);
    std::printf("  empty window  %8.1f ms\n", b);
    std::printf("  ratio         %8.2f\n", m / b);
    return 0;
}
