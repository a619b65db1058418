#pragma once

#include <QString>

#include <optional>

namespace sg {

// The sign colour types 0..8: one, two or three LED colours, on/off or with 8 or 256 levels.
inline constexpr int kColorTypeCount = 9;
// Used when no colour type can be read.
inline constexpr int kFallbackColorType = 1;

// The colour type the program works with. storedType is the "ColorType" setting (nullopt when
// missing or unreadable), colourShades and colourTypeOverride the "ColourShades" and
// "ColourType" values of config.ini (-1 when unset).
int EffectiveColorType(std::optional<int> storedType, int colourShades, int colourTypeOverride);

// Reads the settings store and config.ini and computes the effective type.
int ReadSignColorType();
bool ReadSignRotate();

// The process-wide sign colour type and turned-sign flag; set at start-up and whenever the
// sign specification changes.
int SignColorType();
void SetSignColorType(int type);
bool SignRotated();
void SetSignRotated(bool rotated);
// Reads both settings into the process-wide values.
void ReloadSignColorSettings();

// The name the sign specification dialog shows.
QString ColorTypeName(int type);
// Bits per pixel of the off-screen pictures of the type: 8 (sign palette) or 24.
int PictureDepth(int type);
// Types whose LEDs are only on or off (bit-plane page files).
bool IsOnOffColorType(int type);

} // namespace sg
