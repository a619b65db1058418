/*
 * Decides which locale a time field is shown in and finds a locale's date and time separators by
 * scanning its short patterns for the first unquoted mark.
 */
#include "text/timelocale.h"

namespace sg {
namespace {

// The first character between the fields of a date or time pattern.
QString separatorIn(const QString &pattern, const QString &fallback)
{
    bool inQuotes = false;
    for (QChar c : pattern) {
        // Quoted text is literal, so a mark inside it is passed over; a doubled quote flips the
        // flag twice and leaves it unchanged.
        if (c == u'\'') {
            inQuotes = !inQuotes;
            continue;
        }
        if (!inQuotes && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    // "dd.MM.yyyy" returns "." above; a pattern of letters and spaces ends here.
    return fallback;
}

} // namespace

QLocale AlternateEnglishLocale(const QLocale &systemLocale)
{
    const bool isUs = systemLocale.language() == QLocale::English &&
                      systemLocale.territory() == QLocale::UnitedStates;
    return isUs ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                : QLocale(QLocale::English, QLocale::UnitedStates);
}

QLocale TimeFieldLocale(uint32_t flags, const QLocale &systemLocale)
{
    return (flags & 1) ? systemLocale : AlternateEnglishLocale(systemLocale);
}

QString DateSeparatorOf(const QLocale &locale)
{
    return separatorIn(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString TimeSeparatorOf(const QLocale &locale)
{
    return separatorIn(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

} // namespace sg
