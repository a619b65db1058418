// A Send of a text message to the virtual sign over a pseudo-terminal that the sign paces as
// a UART: the whole job (connecting, clearing, setting the clock, the page files and the
// schedule, the closing byte) against the line's physical limit, the time the bytes of the
// files and commands alone need at ten bits a byte; and the share of the job spent building
// the pages (user-interface side) and compressing them (job side).
//
//   send_throughput [--level L]... [--baud B] [--pages N]
//
// Defaults: levels 3 and 1, 115200 bit/s, 10 pages of 128x32. The sign is found through the
// SGSIM environment variable, else the one built with this program.

#include "shell/directjobhost.h"
#include "signops/commthread.h"
#include "signops/sendcommands.h"
#include "signops/textsenddocument.h"
#include "support/simsign.h"
#include "text/colortype.h"
#include "text/glyphprovider.h"
#include "text/sgedit.h"

#include "benchargs.h"
#include "builtsim.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace sg;
using namespace sg::test;

namespace {

struct TOptions {
    QList<int> levels;
    int baud = 115200;
    int pages = 10;
};

bool parse(const QStringList &args, TOptions &options)
{
    const bool ok = bench::ParsePositiveOptions(args, [&](const QString &name, int value) {
        if (name == "--level")
            options.levels.append(bench::LevelOption(value));
        else if (name == "--baud")
            options.baud = value;
        else if (name == "--pages")
            options.pages = value;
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

void writeText(TSGEdit &edit, int pages)
{
    TSGPageSettings settings = edit.Layout.PageSettings();
    settings.PageWidth = 128;
    settings.PageHeight = 32;
    edit.SetPageSettings(settings);
    TSGFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 8;
    edit.SetFontOfSelection(font);
    for (int row = 0;; ++row) {
        edit.SetColorOfSelection(1 + row % 3, 0, 0);
        if (row % 4 == 0)
            edit.InsertTimeField(TSGTimeFormat(0, QStringLiteral("hh:nn:ss")));
        edit.TypeText(QStringLiteral(" Welcome to the show, row %1").arg(row));
        if (edit.Layout.PageCount() > pages) {
            edit.Backspace();
            while (edit.Layout.PageCount() > pages)
                edit.Backspace();
            return;
        }
        edit.TypeItem(icParagraph);
    }
}

// The document as the job sees it, with the time its two sides take.
class TTimedDocument : public TSendDocument {
public:
    explicit TTimedDocument(TSendDocument &inner) : m_inner(inner) {}
    double uiSeconds = 0;
    double totalSeconds = 0;
    qint64 bytes = 0;

    TFiles FilesToSend(EScope scope, const TUiCall &onUiThread) override
    {
        QElapsedTimer total;
        total.start();
        TFiles files = m_inner.FilesToSend(scope, [&](const std::function<void()> &call) {
            QElapsedTimer ui;
            ui.start();
            onUiThread(call);
            uiSeconds += double(ui.nsecsElapsed()) / 1e9;
        });
        totalSeconds += double(total.nsecsElapsed()) / 1e9;
        for (const TFile &file : files.Files)
            bytes += file.Data.size();
        return files;
    }
    void MarkSent() override { m_inner.MarkSent(); }

private:
    TSendDocument &m_inner;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TOptions options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: send_throughput [--level L]... [--baud B] [--pages N]\n");
        return 2;
    }
    bench::UseBuiltSimUnlessSet();
    SetSignColorType(1);
    TDesktopGlyphProvider glyphs;
    TSGEdit edit(glyphs, MakeMemoryHistoryStore());
    writeText(edit, options.pages);
    TTextSendDocument text(edit, {}, {});

    std::printf("Send of a %d-page 128x32 text to the virtual sign at %d bit/s\n",
                int(edit.Layout.PageCount()), options.baud);
    std::printf("%-6s %8s %12s %12s %7s %10s %10s\n", "level", "bytes", "measured s", "limit s",
                "ratio", "build %", "compress %");
    int failures = 0;
    for (int level : options.levels) {
        TSimSign sign;
        if (!sign.start(level, {"--baud", QString::number(options.baud)})) {
            std::fprintf(stderr, "sgsim: %s\n", qPrintable(sign.errorText()));
            ++failures;
            continue;
        }
        TTimedDocument document(text);
        TCommThread job(skSend);
        job.Settings = sign.Settings();
        job.Settings.BaudRate = options.baud;
        job.CreateLink = sign.LinkFactory(TLinkTimings{});
        job.Document = &document;
        const QDateTime now = QDateTime::currentDateTime();
        job.Now = [now] { return now; };
        TDirectJobHost host;
        QElapsedTimer timer;
        timer.start();
        job.run(host);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (job.Outcome() != TJob::EOutcome::Done) {
            std::fprintf(stderr, "level %d: %s\n", level, qPrintable(job.StatusText()));
            ++failures;
            continue;
        }
        const qint64 bytes =
            document.bytes + QByteArray("clear ").size() +
            (level == 3 ? SetTimeCommandText(now).size() : SetClockCommandBytes(now).size());
        const double limit = double(bytes) * 10.0 / options.baud;
        std::printf("%-6d %8lld %12.3f %12.3f %7.3f %10.1f %10.1f\n", level,
                    static_cast<long long>(bytes), seconds, limit, limit / seconds,
                    100.0 * document.uiSeconds / seconds,
                    100.0 * (document.totalSeconds - document.uiSeconds) / seconds);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
