/*
 * Draws a job's status and percentage on one terminal line that is rewritten in place. Show turns
 * the job's state into a text and an optional percentage, ProgressLine lays them out to a fixed
 * width, and Draw writes the line if it changed. Finish ends the line so that later output starts
 * on a fresh one. The mutex guards the remembered status and line.
 */
#include "cli/progressbar.h"

#include "cli/printabletext.h"
#include "shell/job.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace sg {
namespace {

constexpr int kBarCells = 24;
constexpr int kDefaultWidth = 80;

int TerminalWidth(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultWidth;
}

} // namespace

QString ProgressLine(const QString &status, std::optional<int> percent, int width)
{
    QString text = PrintableText(status);
    QString tail;
    if (percent) {
        const int p = std::clamp(*percent, 0, 100);
        // Rounds down, so the bar is full only at 100: 50 gives 12 cells and 99 gives 23.
        const int filled = p * kBarCells / 100;
        tail = QStringLiteral(" [%1%2] %3%")
                   .arg(QString(filled, u'#'), QString(kBarCells - filled, u'.'))
                   .arg(p, 3);
    }
    // The last column stays free: writing it makes some terminals wrap.
    const int room = std::max(1, width - 1 - int(tail.size()));
    // At width 80 the tail takes 32 columns, leaving 47; a longer status keeps 44 characters and
    // the dots. Padding to the full room wipes out what a longer earlier status left behind.
    if (text.size() > room)
        text = text.left(std::max(0, room - 3)) + QStringLiteral("...");
    return text.leftJustified(room) + tail;
}

TProgressBar::TProgressBar(std::FILE *stream, bool enabled, int width)
    : m_stream(stream), m_enabled(enabled),
      m_width(width > 0 ? width : TerminalWidth(::fileno(stream)))
{
}

TProgressBar TProgressBar::ForStderr()
{
    return TProgressBar(stderr, ::isatty(STDERR_FILENO) == 1);
}

void TProgressBar::Show(const TJob &job)
{
    switch (job.State()) {
    case TJob::StateProgress: {
        // A maximum of 0 would divide by zero, so 100 stands in for it.
        const int max = job.ProgressMax() > 0 ? job.ProgressMax() : 100;
        const qint64 percent = qint64(job.ProgressPos()) * 100 / max;
        Show(job.StatusText(), int(std::clamp<qint64>(percent, 0, 100)));
        break;
    }
    case TJob::StateConnecting:
    case TJob::StateStatus:
        Show(job.StatusText(), std::nullopt);
        break;
    default:
        // The final message is sgctl's error line.
        break;
    }
}

void TProgressBar::Show(const QString &status, std::optional<int> percent)
{
    if (!m_enabled || (status.isEmpty() && !percent))
        return;
    QMutexLocker lock(&m_mutex);
    m_status = status;
    m_hadBar = m_hadBar || percent.has_value();
    Draw(ProgressLine(status, percent, m_width));
}

void TProgressBar::Finish(bool complete)
{
    if (!m_enabled)
        return;
    QMutexLocker lock(&m_mutex);
    // Nothing was drawn, so there is no line to end.
    if (m_line.isEmpty())
        return;
    if (complete && m_hadBar)
        Draw(ProgressLine(m_status, 100, m_width));
    std::fputc('\n', m_stream);
    std::fflush(m_stream);
    m_line.clear();
    m_hadBar = false;
}

// Call with m_mutex held.
void TProgressBar::Draw(const QString &line)
{
    if (line == m_line)
        return;
    m_line = line;
    std::fputc('\r', m_stream);
    std::fputs(line.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}

} // namespace sg
