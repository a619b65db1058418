/*
 * Formats a sign's file listing in two ways, as aligned columns for a reader and as JSON for a
 * script. Both take the same TFileListing but treat names and missing totals differently.
 */
#include "cli/filelisting.h"

#include "cli/printabletext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sg {
namespace {

QString StampText(const TSGFileTime &t)
{
    // Fields are zero-padded and not checked against the calendar: month 3 gives "03", and a month
    // of 0 would appear as "00".
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(),
                             t.Hour(), t.Minute(), t.Second());
}

} // namespace

QString ListingText(const TFileListing &listing)
{
    QString text;
    for (const TSGFile &file : listing.Files) {
        // A negative width pads on the right, a positive one on the left. "a.txt" gets seven
        // spaces to fill 12; a longer name is not cut.
        text += QStringLiteral("%1  %2  %3\n")
                    .arg(PrintableText(file.Name), -12)
                    .arg(file.Time.LongText(), -19)
                    .arg(file.Size, 10);
    }
    if (listing.TotalBytes && listing.FreeBytes)
        text += QStringLiteral("Total %1 bytes (%2 bytes free)\n")
                    .arg(*listing.TotalBytes)
                    .arg(*listing.FreeBytes);
    return text;
}

QByteArray ListingJson(const TFileListing &listing)
{
    QJsonArray files;
    for (const TSGFile &file : listing.Files) {
        // Names keep their control characters here, so a script sees the name the sign gave.
        files.append(QJsonObject{{QStringLiteral("name"), file.Name},
                                 {QStringLiteral("attr"), int(file.Attr)},
                                 {QStringLiteral("modified"), StampText(file.Time)},
                                 {QStringLiteral("size"), qint64(file.Size)}});
    }
    QJsonObject root{{QStringLiteral("files"), files}};
    // Each total is written on its own, whereas the text form needs both. An unsigned 32-bit count
    // can exceed int, hence qint64.
    if (listing.TotalBytes)
        root.insert(QStringLiteral("totalBytes"), qint64(*listing.TotalBytes));
    if (listing.FreeBytes)
        root.insert(QStringLiteral("freeBytes"), qint64(*listing.FreeBytes));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace sg
