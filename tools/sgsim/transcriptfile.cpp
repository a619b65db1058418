/*
 * Appends timestamped transcript lines to a file opened once, unbuffered, in the constructor.
 */
#include "transcriptfile.h"

#include "base/errors.h"

namespace sg::sim {

TTranscriptFile::TTranscriptFile(const QString &path, TSimTime start) : m_file(path), m_start(start)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Can not open the transcript %1.").arg(path));
}

void TTranscriptFile::write(TSimTime at, const QString &line)
{
    const double seconds = std::chrono::duration<double>(at - m_start).count();
    m_file.write(QString::number(seconds, 'f', 3).toUtf8() + ' ' + line.toUtf8() + '\n');
}

} // namespace sg::sim
