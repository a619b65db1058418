/*
 * Turns stored field formats into the text to show, its metrics and its painting. In each list
 * CurrentText forms the string from the item and the list's current value, Measure pairs it with a
 * width worked out without that value, and Draw centres the string in the advance it is handed.
 * Now or RealValue must therefore be set before measuring, and stay unchanged until painting if
 * both are to use the same text.
 */
#include "text/livefieldlists.h"

#include "text/countertext.h"
#include "text/livefield.h"
#include "text/timetext.h"

namespace sg {

QString TSGTimeFormats::CurrentText(int index) const
{
    return TimeText(Items(index), Now, SystemLocale);
}

void TSGTimeFormats::Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                             int index) const
{
    // Text and width use the same locale, so the box is worked out for the language shown.
    MeasureLiveField(flags, dc, metrics, CurrentText(index),
                     TimeFieldWidth(Items(index), dc, CharSpace, SystemLocale));
}

void TSGTimeFormats::Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x,
                          const TSGGlyphMetrics &metrics, int index, int y)
{
    // Without a colour object nothing is painted.
    if (Color)
        DrawLiveField(dc, measurer, *Color, x, metrics.advance, CurrentText(index), CharSpace, y);
}

QString TSGTempFormats::CurrentText(int index) const
{
    return SensorTextReal(Items(index), RealValue);
}

void TSGTempFormats::Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                             int index) const
{
    MeasureLiveField(flags, dc, metrics, CurrentText(index),
                     SensorFieldWidth(Items(index), dc, CharSpace));
}

void TSGTempFormats::Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x,
                          const TSGGlyphMetrics &metrics, int index, int y)
{
    if (Color)
        DrawLiveField(dc, measurer, *Color, x, metrics.advance, CurrentText(index), CharSpace, y);
}

QString TSGDecounterList::CurrentText(int index) const
{
    return CounterText(Items(index), Now);
}

void TSGDecounterList::Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                               int index) const
{
    // The width call gets no instant, so a running counter keeps its room in the line.
    MeasureLiveField(flags, dc, metrics, CurrentText(index),
                     CounterFieldWidth(Items(index), dc, CharSpace));
}

void TSGDecounterList::Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x,
                            const TSGGlyphMetrics &metrics, int index, int y)
{
    if (Color)
        DrawLiveField(dc, measurer, *Color, x, metrics.advance, CurrentText(index), CharSpace, y);
}

} // namespace sg
