// The management job's file operations against the virtual sign over a pseudo-terminal that
// the sign paces as a UART: listing a sign that holds many files, and downloading one large
// file. The baseline is the line's physical limit, the time the bytes that must travel (the
// listing's records, the file's data) need at ten bits a byte; the ratio says how much of
// the line the protocol and its implementation put to use.
//
//   signfiles_throughput [--level L]... [--baud B] [--files N] [--size BYTES]
//
// Defaults: levels 3 and 1, 115200 bit/s, 500 files, 1 MiB. The sign is found through the
// SGSIM environment variable, else the one built with this program.

#include "shell/directjobhost.h"
#include "signops/jobkinds.h"
#include "support/simsign.h"

#include "benchargs.h"
#include "builtsim.h"
#include <QCoreApplication>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace sg;
using namespace sg::test;

namespace {

struct TOptions {
    QList<int> levels;
    int baud = 115200;
    int files = 500;
    qsizetype size = 1 << 20;
};

bool parse(const QStringList &args, TOptions &options)
{
    const bool ok = bench::ParsePositiveOptions(args, [&](const QString &name, int value) {
        if (name == "--level")
            options.levels.append(bench::LevelOption(value));
        else if (name == "--baud")
            options.baud = value;
        else if (name == "--files")
            options.files = std::min(value, 1000);
        else if (name == "--size")
            options.size = value;
        else
            return false;
        return true;
    });
    if (!ok)
        return false;
    if (options.levels.isEmpty())
        options.levels = {3, 1};
    return true;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return path;
}

// Runs the job; false (with the message on stderr) when it did not get through.
bool run(TInstallThread &job, const char *what)
{
    TDirectJobHost host;
    job.run(host);
    if (job.Outcome() == TJob::EOutcome::Done)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(job.StatusText()));
    return false;
}

struct TResult {
    double listSeconds = -1;
    double downloadSeconds = -1;
};

TResult measure(int level, const TOptions &options)
{
    TResult result;
    TSimSign sign;
    QTemporaryDir local;
    // The store is filled over an unpaced line, then the sign starts again on the same store
    // behind a paced one.
    if (!sign.start(level)) {
        std::fprintf(stderr, "sgsim: %s\n", qPrintable(sign.errorText()));
        return result;
    }
    QStringList paths;
    for (int i = 0; i < options.files - 1; ++i)
        paths.append(writeFile(local, QStringLiteral("f%1.bin").arg(i, 3, 10, QChar('0')),
                               QByteArray(16, char(i))));
    QByteArray big(options.size, '\0');
    QRandomGenerator random(2008);
    for (char &c : big)
        c = char(random.bounded(256));
    paths.append(writeFile(local, QStringLiteral("big.bin"), big));
    auto fill = sign.Job(jkUploadFiles);
    fill->FileNames = paths;
    if (!run(*fill, "filling the store"))
        return result;

    if (!sign.start(level, {"--baud", QString::number(options.baud)})) {
        std::fprintf(stderr, "sgsim: %s\n", qPrintable(sign.errorText()));
        return result;
    }
    const auto pacedJob = [&](uint32_t kind) {
        auto job = std::make_unique<TInstallThread>(kind);
        job->Settings = sign.Settings();
        job->Settings.BaudRate = options.baud;
        job->CreateLink = sign.LinkFactory(TLinkTimings{});
        return job;
    };

    auto list = pacedJob(jkListFiles);
    uint32_t listed = 0;
    list->OnOldRecord = [&listed](const TSGFile &) { ++listed; };
    QElapsedTimer timer;
    timer.start();
    if (!run(*list, "listing"))
        return result;
    result.listSeconds = double(timer.nsecsElapsed()) / 1e9;
    listed += uint32_t(list->Files.size());
    if (listed != uint32_t(options.files))
        std::fprintf(stderr, "listing: %u files of %d\n", listed, options.files);

    QTemporaryDir out;
    auto download = pacedJob(jkDownloadFiles);
    download->FileNames = QStringList{QStringLiteral("big.bin")};
    download->TargetFolder = out.path();
    timer.restart();
    if (!run(*download, "download"))
        return result;
    result.downloadSeconds = double(timer.nsecsElapsed()) / 1e9;
    QFile got(out.filePath("big.bin"));
    if (!got.open(QIODevice::ReadOnly) || got.readAll() != big)
        std::fprintf(stderr, "download: the file arrived changed\n");
    return result;
}

void print(const char *what, int level, double seconds, double limit)
{
    if (seconds <= 0)
        return;
    std::printf("%-9s %-6d %12.3f %12.3f %7.3f\n", what, level, seconds, limit, limit / seconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TOptions options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: signfiles_throughput [--level L]... [--baud B] "
                             "[--files N] [--size BYTES]\n");
        return 2;
    }
    bench::UseBuiltSimUnlessSet();
    // What must travel: each file's 28-byte record (the listing's header and totals are
    // counted as part of the overhead), and the downloaded file's data.
    const double bitTime = 10.0 / options.baud;
    const double listLimit = double(options.files) * 28 * bitTime;
    const double downloadLimit = double(options.size) * bitTime;
    std::printf("a sign holding %d files, one of %lld bytes, at %d bit/s\n", options.files,
                static_cast<long long>(options.size), options.baud);
    std::printf("%-9s %-6s %12s %12s %7s\n", "operation", "level", "measured s", "limit s",
                "ratio");
    int failures = 0;
    for (int level : options.levels) {
        const TResult r = measure(level, options);
        print("list", level, r.listSeconds, listLimit);
        print("download", level, r.downloadSeconds, downloadLimit);
        failures += (r.listSeconds <= 0) + (r.downloadSeconds <= 0);
    }
    return failures == 0 ? 0 : 1;
}
