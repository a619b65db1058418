#pragma once

#include "text/glyphmetrics.h"

#include <QString>

#include <cstdint>

namespace sg {

class TSGDecounter;

// The unit 0..3 (days, hours, minutes, seconds) that the counter's unit counts in at instant.
// Any other unit resolves as the automatic one: the largest unit not yet exhausted.
int ResolvedCounterUnit(const TSGDecounter &counter, double instant);
// The whole units (of unit 0..3) left until, or passed since, the counter's Time; 0 once the
// count is over.
int64_t CounterValue(const TSGDecounter &counter, int unit, double instant);
// The custom counter's value at instant (never negative).
int64_t CustomCounterValue(const TSGDecounter &counter, double instant);

// " day", " days", ... or the counter's custom names; zero takes the singular.
QString UnitName(const TSGDecounter &counter, int unit, int64_t number);

// The text of a counter field at instant.
QString CounterText(const TSGDecounter &counter, double instant);
// The advance of a counter field, wide enough for every instant.
int CounterFieldWidth(const TSGDecounter &counter, const TGlyphMeasurer &measurer, int charSpace);

} // namespace sg
