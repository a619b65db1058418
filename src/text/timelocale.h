#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace sg {

// The locale a time field renders with: the system default when bit 0 of its flags is set,
// else the alternate English one (English (United States), or English (United Kingdom) when
// the system default already is English (United States)).
QLocale TimeFieldLocale(uint32_t flags, const QLocale &systemLocale);
QLocale AlternateEnglishLocale(const QLocale &systemLocale);

QString DateSeparatorOf(const QLocale &locale);
QString TimeSeparatorOf(const QLocale &locale);

} // namespace sg
