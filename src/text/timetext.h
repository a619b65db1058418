#pragma once

#include "text/glyphmetrics.h"
#include "text/timetokens.h"

#include <QLocale>
#include <QString>

namespace sg {

class TSGTimeFormat;

// The text of a time field at instant (days since 30 December 1899, local time).
QString TimeText(const TSGTimeFormat &format, double instant,
                 const QLocale &systemLocale = QLocale());
// The same for a format already tokenised, rendered in locale.
QString TimeTextOf(const QList<TTimeToken> &tokens, double instant, const QLocale &locale);

// The advance of a time field, wide enough for every instant so that the field keeps its
// width as the time changes. charSpace is added after every character.
int TimeFieldWidth(const TSGTimeFormat &format, const TGlyphMeasurer &measurer, int charSpace,
                   const QLocale &systemLocale = QLocale());

} // namespace sg
