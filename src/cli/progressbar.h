#pragma once

#include <QMutex>
#include <QString>

#include <cstdio>
#include <optional>

namespace sg {

class TJob;

// The progress line: the status, then a bar and the percentage when percent is given,
// fitted into width columns (at least the status' first characters).
QString ProgressLine(const QString &status, std::optional<int> percent, int width);

// A job's progress on a terminal, redrawn in place; silent when the stream is not a terminal,
// so that logs and pipes get no control characters. Show may come from the job's thread.
class TProgressBar {
public:
    // width 0: the terminal's width.
    TProgressBar(std::FILE *stream, bool enabled, int width = 0);
    // stderr, enabled when it is a terminal.
    static TProgressBar ForStderr();

    bool Enabled() const { return m_enabled; }
    void Show(const TJob &job);
    void Show(const QString &status, std::optional<int> percent);
    // Ends the line: complete draws the bar full first.
    void Finish(bool complete);

private:
    void Draw(const QString &line);

    std::FILE *m_stream;
    bool m_enabled;
    int m_width;
    QMutex m_mutex;
    QString m_status;
    QString m_line;
    bool m_hadBar = false;
};

} // namespace sg
