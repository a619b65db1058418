/*
 * Looks up and replaces keys in ini files that are read afresh as lines of text on each call.
 * Reading goes through the files in order and takes the first one that has the key. Writing edits
 * the lines of the first file in memory and swaps the result in as a whole, so comments and
 * unrelated lines keep their place.
 */
#include "platform/configini.h"

#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace sg {
namespace {

constexpr qint64 kMaxIniBytes = 1 << 20;

// A file that cannot be opened gives no lines, the same as one without keys. Lines are split at
// the line feed alone; a carriage return left at the end goes when the callers trim the line.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(kMaxIniBytes));
    return text.split(QLatin1Char('\n'));
}

// The name inside the brackets, trimmed, so "[ Main ]" gives "Main"; nullopt for a line that is no
// section header.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

bool isKeyLine(const QString &line, const QString &key, QString *value)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    // Only the first "=" divides the line: "a = b=c" is key "a" with value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0 || t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

// A section that appears twice is searched in both places, and the first matching key wins.
std::optional<QString> lookup(const QString &path, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &line : readLines(path)) {
        if (auto s = sectionOf(line)) {
            inSection = s->compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && isKeyLine(line, key, &value))
            return value;
    }
    return std::nullopt;
}

} // namespace

TConfigIni::TConfigIni(QStringList files) : m_files(std::move(files)) {}

TConfigIni TConfigIni::standard()
{
    return TConfigIni({TSettingsStore::folder() + QStringLiteral("/config.ini"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini")});
}

QString TConfigIni::readString(const QString &section, const QString &key,
                               const QString &fallback) const
{
    for (const QString &file : m_files) {
        // A key that is present with nothing after the "=" counts as found, so the later files and
        // the fallback are not used.
        if (auto v = lookup(file, section, key))
            return *v;
    }
    return fallback;
}

int TConfigIni::readInt(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key and text that is not a whole number both leave ok false and give the fallback.
    const int v = readString(section, key, QString()).toInt(&ok);
    return ok ? v : fallback;
}

bool TConfigIni::writeString(const QString &section, const QString &key, const QString &value) const
{
    if (m_files.isEmpty())
        return false;
    const QString &path = m_files.first();
    QStringList lines = readLines(path);
    // Blank lines at the end are dropped so that a new entry follows the text directly and the
    // file ends in one line feed.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;

    // Where a new key goes: just after the section's last line that is not blank, or -1 while the
    // section has not been seen. For "[A]", "x=1", "", "[B]" a new key in A gets index 2, ahead of
    // the blank line.
    qsizetype sectionEnd = -1;
    bool inSection = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (auto s = sectionOf(lines[i])) {
            // The next header ends the search, so only the first section of that name is edited.
            if (inSection)
                break;
            inSection = s->compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (isKeyLine(lines[i], key, nullptr)) {
            lines[i] = entry;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            sectionEnd = i + 1;
        }
    }
    if (!written) {
        // The section is new: its header goes at the end of the file and the entry right after it.
        if (sectionEnd < 0) {
            lines << QStringLiteral("[%1]").arg(section);
            sectionEnd = lines.size();
        }
        lines.insert(sectionEnd, entry);
    }

    QDir().mkpath(QFileInfo(path).absolutePath());
    // The text goes to a temporary file that replaces the old one on commit, so a failed write
    // leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

} // namespace sg
