/*
 * Builds the text of a sensor field and the width to reserve for it. The width depends on the
 * format and font but not on the reading, so a changing value does not move what follows.
 */
#include "text/sensortext.h"

#include "text/sgtempformat.h"

namespace sg {
namespace {

constexpr char16_t kDegree = 0x00B0;

QString unitText(const TSGTempFormat &format)
{
    // Tested first, so the temperature unit has no effect on a humidity field.
    if (format.SensorType == TSGTempFormat::stHumidity)
        return QStringLiteral("%");
    switch (format.Unit) {
    case TSGTempFormat::tuKelvin:
        return QStringLiteral("K");
    case TSGTempFormat::tuFahrenheit:
        return QString(QChar(kDegree)) + u'F';
    default:
        return QString(QChar(kDegree)) + u'C';
    }
}

} // namespace

QString SensorTextReal(const TSGTempFormat &format, double reading)
{
    QString text;
    if (reading >= kNoSensorReading) {
        text = QString(format.IntDigits, u'?');
        if (format.Decimals > 0)
            text += u'.' + QString(format.Decimals, u'?');
    } else {
        text = QString::asprintf("%*.*f", int(format.IntDigits), int(format.Decimals), reading);
    }
    if (format.Flags & TSGTempFormat::kShowUnit)
        text += unitText(format);
    return text;
}

int SensorFieldWidth(const TSGTempFormat &format, const TGlyphMeasurer &measurer, int charSpace)
{
    // Room for a minus sign is reserved whatever the reading.
    QString unit = QStringLiteral("-");
    if (format.Decimals > 0)
        unit += u'.';
    if (format.Flags & TSGTempFormat::kShowUnit) {
        if (format.SensorType == TSGTempFormat::stHumidity)
            unit += u'%';
        else if (format.Unit == TSGTempFormat::tuKelvin)
            unit += u'K';
        else
            unit += QString(u'-') + QChar(kDegree) +
                    (format.Unit == TSGTempFormat::tuFahrenheit ? u'F' : u'C');
    }
    const int places = format.IntDigits + format.Decimals;
    // Spacing is counted once per character, then one is taken off the end: 4 digits with a sign
    // and a point get 5 spacings.
    return places * (charSpace + measurer.DigitPlaceWidth()) + charSpace * int(unit.size()) +
           measurer.TextWidth(unit) - charSpace;
}

} // namespace sg
