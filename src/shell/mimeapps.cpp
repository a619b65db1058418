/*
 * Reads and edits the default-application entries of a mimeapps.list file as a list of lines, so
 * that other sections keep their place. Each call reads the file afresh; only the path is kept
 * between calls. findEntry gives either the entry or the place for a new one, valueOf takes out
 * its value, and writeLines replaces the file. The two editing methods also return true when there
 * was nothing to change.
 */
#include "shell/mimeapps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace sg {
namespace {

const QString kSection = QStringLiteral("[Default Applications]");
constexpr qint64 kMaxBytes = 1 << 20;

QStringList readLines(const QString &path)
{
    // A file that cannot be opened reads as no lines, the same as an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.read(kMaxBytes)).split(QLatin1Char('\n'));
    // The final newline leaves an empty last piece after the split. It is dropped because
    // writeLines adds that newline again; otherwise each rewrite would add a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only in commit(), which also
    // reports an earlier failed write, so a failure leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

// The line index of mimeType's entry in the section, -1 when absent; *sectionEnd receives
// the index after the section's last line (-1 without the section).
qsizetype findEntry(const QStringList &lines, const QString &mimeType, qsizetype *sectionEnd)
{
    bool inSection = false;
    *sectionEnd = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            inSection = t == kSection;
            if (inSection)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move the end, so a new entry goes before the gap that separates the
        // next section. With the header at 0, an entry at 1 and a blank line at 2, the end is 2.
        if (!t.isEmpty())
            *sectionEnd = i + 1;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq > 0 && t.left(eq).trimmed() == mimeType)
            return i;
    }
    return -1;
}

QString valueOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

} // namespace

TMimeApps::TMimeApps(QString filePath) : m_filePath(std::move(filePath)) {}

QString TMimeApps::userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

QString TMimeApps::defaultFor(const QString &mimeType) const
{
    const QStringList lines = readLines(m_filePath);
    qsizetype end = -1;
    const qsizetype i = findEntry(lines, mimeType, &end);
    return i < 0 ? QString() : valueOf(lines[i]);
}

bool TMimeApps::setDefaultIfUnset(const QString &mimeType, const QString &desktopId)
{
    QStringList lines = readLines(m_filePath);
    qsizetype end = -1;
    const qsizetype i = findEntry(lines, mimeType, &end);
    if (i >= 0 && !valueOf(lines[i]).isEmpty())
        return true;
    const QString entry = mimeType + QLatin1Char('=') + desktopId + QLatin1Char(';');
    if (i >= 0) {
        lines[i] = entry;
    } else if (end >= 0) {
        lines.insert(end, entry);
    } else {
        // Without the section it is appended to the file, set off by one blank line unless the
        // last line is blank already.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << kSection << entry;
    }
    return writeLines(m_filePath, lines);
}

bool TMimeApps::removeDefaultIf(const QString &mimeType, const QString &desktopId)
{
    QStringList lines = readLines(m_filePath);
    qsizetype end = -1;
    const qsizetype i = findEntry(lines, mimeType, &end);
    if (i < 0)
        return true;
    // The value is a list in order of preference: taking a.desktop off "a.desktop;b.desktop;"
    // leaves "b.desktop;", and the entry goes altogether once no id remains.
    QStringList ids = valueOf(lines[i]).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (ids.value(0).trimmed() != desktopId)
        return true;
    ids.removeFirst();
    if (ids.isEmpty())
        lines.removeAt(i);
    else
        lines[i] = mimeType + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
    return writeLines(m_filePath, lines);
}

} // namespace sg
