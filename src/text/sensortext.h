#pragma once

#include "text/glyphmetrics.h"

#include <QString>

namespace sg {

class TSGTempFormat;

// Readings of this size or more mean "no reading": the field shows question marks.
inline constexpr double kNoSensorReading = 1000.0;
// The reading the editor shows sensor fields with.
inline constexpr double kScreenSensorReading = 10000.0;

// The text of a sensor field for a reading.
QString SensorTextReal(const TSGTempFormat &format, double reading);
// The advance of a sensor field, wide enough for every reading.
int SensorFieldWidth(const TSGTempFormat &format, const TGlyphMeasurer &measurer, int charSpace);

} // namespace sg
