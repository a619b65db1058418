// Throughput of the sign link: a file upload over a pseudo-terminal to the virtual sign,
// which paces the line as a UART would. The baseline is the line's physical limit, the time
// the bytes of the file alone need at ten bits a byte; the ratio says how much of the line
// the protocol and its implementation put to use.
//
//   link_throughput [--level L]... [--baud B]... [--size BYTES]
//
// Defaults: levels 3, 0 and 1, rates 9600 and 115200, 100 KB. The sign is found through the
// SGSIM environment variable, else the one built with this program.

#include "base/errors.h"
#include "link/serialcomms.h"
#include "signops/closingcommand.h"
#include "support/signupload.h"
#include "support/simprocess.h"

#include "benchargs.h"
#include "builtsim.h"
#include <QCoreApplication>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

using namespace sg;
using namespace sg::test;

namespace {

struct TOptions {
    QList<int> levels;
    QList<int> bauds;
    qsizetype size = 100 * 1024;
};

bool parse(const QStringList &args, TOptions &options)
{
    const bool ok = bench::ParsePositiveOptions(args, [&](const QString &name, int value) {
        if (name == "--level")
            options.levels.append(bench::LevelOption(value));
        else if (name == "--baud")
            options.bauds.append(value);
        else if (name == "--size")
            options.size = value;
        else
            return false;
        return true;
    });
    if (!ok)
        return false;
    if (options.levels.isEmpty())
        options.levels = {3, 0, 1};
    if (options.bauds.isEmpty())
        options.bauds = {9600, 115200};
    return true;
}

// Seconds the upload took, or a negative value after an error (reported on stderr).
double measure(int level, int baud, const QByteArray &data)
{
    TSimProcess sim;
    if (!sim.start({"--level", QString::number(level), "--baud", QString::number(baud)})) {
        std::fprintf(stderr, "sgsim: %s\n", qPrintable(sim.errorText()));
        return -1;
    }
    try {
        TSerialComms link(sim.device(), baud);
        link.SetFixedProtocol(level);
        link.Open(true);
        QElapsedTimer timer;
        timer.start();
        uploadSignFile(link, "bench.bin", data);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        SendClosingCommand(link, 'y');
        return seconds;
    } catch (const Exception &e) {
        std::fprintf(stderr, "level %d at %d bit/s: %s\n", level, baud, e.what());
        return -1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TOptions options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr,
                     "usage: link_throughput [--level L]... [--baud B]... [--size BYTES]\n");
        return 2;
    }
    bench::UseBuiltSimUnlessSet();
    QByteArray data(options.size, '\0');
    QRandomGenerator random(2008);
    for (char &c : data)
        c = char(random.bounded(256));

    std::printf("upload of %lld bytes to the virtual sign over a paced pseudo-terminal\n",
                static_cast<long long>(data.size()));
    std::printf("%-6s %8s %12s %12s %7s\n", "level", "baud", "measured s", "limit s", "ratio");
    int failures = 0;
    for (int level : options.levels) {
        for (int baud : options.bauds) {
            const double limit = double(data.size()) * 10.0 / baud;
            const double seconds = measure(level, baud, data);
            if (seconds <= 0) {
                ++failures;
                continue;
            }
            std::printf("%-6d %8d %12.3f %12.3f %7.3f\n", level, baud, seconds, limit,
                        limit / seconds);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
