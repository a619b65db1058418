#pragma once

#include "lineoutput.h"

#include <QFile>
#include <QString>

namespace sg::sim {

// The transcript on disk: lines appended and flushed one by one, each opened by the time in
// seconds since the start.
class TTranscriptFile {
public:
    TTranscriptFile(const QString &path, TSimTime start); // sg::Exception when it cannot be opened
    void write(TSimTime at, const QString &line);

private:
    QFile m_file;
    TSimTime m_start;
};

} // namespace sg::sim
