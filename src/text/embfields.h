#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

namespace sg {

class TSGDecounter;
class TSGTempFormat;
class TSGTimeFormat;

// One glyph of a live field's set: the byte of the field's code string that stands for it,
// and the text it is drawn from.
struct TEmbGlyphText {
    uint8_t Code = 0;
    QString Text;

    bool operator==(const TEmbGlyphText &) const = default;
};

// What the sign needs to draw a live field itself: a code string that says what to show, and
// the glyphs it is shown with.
struct TEmbFieldCode {
    QByteArray CodeString;
    std::vector<TEmbGlyphText> Glyphs;
};

// Literals of a time format take the codes 128, 129, ...; the day and month names take the
// codes from 208 up, so only this many literals have a code of their own.
inline constexpr int kMaxTimeLiterals = 80;

// A time field: one code per token of the format (a minute written "m" after an hour coded
// as a minute); names and separators from the locale the format's flags select.
TEmbFieldCode TimeFieldCode(const TSGTimeFormat &format, const QLocale &systemLocale);
// A sensor field: digits, decimals, unit and sensor letters.
TEmbFieldCode SensorFieldCode(const TSGTempFormat &format);
// A counter field: its instant, width, unit and flags.
TEmbFieldCode CounterFieldCode(const TSGDecounter &counter);

} // namespace sg
