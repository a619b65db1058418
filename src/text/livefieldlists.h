#pragma once

#include "text/sensortext.h"
#include "text/sgdecounter.h"
#include "text/sgtempformat.h"
#include "text/sgtimeformat.h"

#include <QLocale>

namespace sg {

// The document's date/time fields; they show the instant Now.
class TSGTimeFormats final : public TSGObjectListOf<TSGTimeFormat> {
public:
    double Now = 0;
    QLocale SystemLocale; // the locale of fields that follow the system default

    QString CurrentText(int index) const;
    void Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                 int index) const override;
    void Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x, const TSGGlyphMetrics &metrics,
              int index, int y) override;
};

// The document's sensor fields; they show the reading RealValue.
class TSGTempFormats final : public TSGObjectListOf<TSGTempFormat> {
public:
    double RealValue = kScreenSensorReading;

    QString CurrentText(int index) const;
    void Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                 int index) const override;
    void Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x, const TSGGlyphMetrics &metrics,
              int index, int y) override;
};

// The document's counters; they show their count at the instant Now.
class TSGDecounterList final : public TSGObjectListOf<TSGDecounter> {
public:
    double Now = 0;

    QString CurrentText(int index) const;
    void Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                 int index) const override;
    void Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x, const TSGGlyphMetrics &metrics,
              int index, int y) override;
};

} // namespace sg
