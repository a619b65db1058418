// sgsim: a virtual LED sign on a pseudo-terminal.

#include "filestore.h"
#include "pseudoterminal.h"
#include "simoptions.h"
#include "transcriptfile.h"
#include "virtualsign.h"

#include "base/errors.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

using namespace sg;
using namespace sg::sim;

namespace {

constexpr qsizetype kMaxBacklog = 1024 * 1024;

TSimTime now()
{
    return std::chrono::duration_cast<TSimTime>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// Serves until SIGTERM or SIGINT arrives on the signal descriptor.
void serve(TVirtualSign &sign, int master, int signals)
{
    QByteArray backlog; // bytes due on the line that the pty has not taken yet
    char buffer[4096];
    for (;;) {
        const TSimTime t = now();
        sign.advance(t);
        backlog += sign.takeOutput(t);
        if (backlog.size() > kMaxBacklog)
            backlog = backlog.last(kMaxBacklog); // nobody reads the port: a line would lose them
        while (!backlog.isEmpty()) {
            const ssize_t n = ::write(master, backlog.constData(), size_t(backlog.size()));
            if (n <= 0)
                break;
            backlog.remove(0, n);
        }

        pollfd fds[2] = {{signals, POLLIN, 0}, {master, 0, 0}};
        if (sign.wantsInput())
            fds[1].events |= POLLIN;
        if (!backlog.isEmpty())
            fds[1].events |= POLLOUT;
        timespec wait{};
        timespec *timeout = nullptr;
        if (const std::optional<TSimTime> due = sign.nextWakeup()) {
            const TSimTime left = std::max(TSimTime::zero(), *due - now());
            wait.tv_sec = time_t(left.count() / 1000000000);
            wait.tv_nsec = long(left.count() % 1000000000);
            timeout = &wait;
        }
        if (::ppoll(fds, 2, timeout, nullptr) < 0 && errno != EINTR)
            throw Exception(QStringLiteral("poll failed"));
        if (fds[0].revents & POLLIN)
            return;
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                sign.fromLine(QByteArrayView(buffer, n), now());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    TSimOptions options;
    try {
        options = parseSimOptions(args);
    } catch (const Exception &e) {
        std::fprintf(stderr, "sgsim: %s\n\n%s", e.what(), qPrintable(simUsage()));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(simUsage()), stdout);
        return 0;
    }

    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int signals = ::signalfd(-1, &mask, SFD_CLOEXEC);
    if (signals < 0) {
        std::perror("sgsim: signalfd");
        return 1;
    }

    try {
        const TSimTime start = now();
        // One sign keeps its files in the folder itself, several each in a subfolder named by
        // its address.
        const std::vector<TSignIdentity> &signs = options.sign.signs;
        std::vector<std::unique_ptr<TSimFileStore>> stores;
        std::vector<TSimFileStore *> storeList;
        for (const TSignIdentity &id : signs) {
            if (options.storeDir.isEmpty())
                stores.push_back(std::make_unique<TSimFileStore>());
            else if (signs.size() == 1)
                stores.push_back(std::make_unique<TSimFileStore>(options.storeDir));
            else
                stores.push_back(std::make_unique<TSimFileStore>(
                    options.storeDir + QLatin1Char('/') + QString::number(id.address)));
            storeList.push_back(stores.back().get());
        }
        std::unique_ptr<TTranscriptFile> transcriptFile;
        TTranscriptSink transcript;
        if (!options.transcript.isEmpty()) {
            transcriptFile = std::make_unique<TTranscriptFile>(options.transcript, start);
            transcript = [file = transcriptFile.get()](TSimTime at, const QString &line) {
                file->write(at, line);
            };
        }
        TPseudoTerminal pty;
        if (!options.link.isEmpty())
            pty.makeLink(options.link);
        TVirtualSign sign(options.sign, storeList, transcript);
        std::printf("PTY %s\n", qPrintable(pty.device()));
        std::fflush(stdout);
        serve(sign, pty.master(), signals);
    } catch (const Exception &e) {
        std::fprintf(stderr, "sgsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
