/*
 * Works out the sign's colour type from the stored setting and two configuration entries, and
 * holds it with the rotation flag for the whole program. ReloadSignColorSettings reads both and
 * publishes them through the setters; until then the getters return the initial values.
 */
#include "text/colortype.h"

#include "platform/configini.h"
#include "platform/settingsstore.h"

#include <array>
#include <atomic>

namespace sg {
namespace {

// Atomic, so any thread can read them without a lock.
std::atomic<int> currentType{kFallbackColorType};
std::atomic<bool> currentRotated{false};

bool isValidType(int type)
{
    return type >= 0 && type < kColorTypeCount;
}

} // namespace

int EffectiveColorType(std::optional<int> storedType, int colourShades, int colourTypeOverride)
{
    // An override beyond the known types would index every colour table out of range.
    if (isValidType(colourTypeOverride))
        return colourTypeOverride;
    if (!storedType || *storedType < 0)
        return kFallbackColorType;
    int type = *storedType;
    // Type modulo 3 is the colour family and the shades pick the group of three: stored type 4
    // with 256 shades gives 4 % 3 + 6 = 7, Bi-Colour 65536. Stored types from 8 up count as family
    // 2. Negative shades leave the type as stored.
    if (colourShades >= 0) {
        type = type < 8 ? type % 3 : 2;
        if (colourShades == 8)
            type += 3;
        else if (colourShades == 256)
            type += 6;
    }
    return isValidType(type) ? type : kFallbackColorType;
}

int ReadSignColorType()
{
    const TConfigIni ini = TConfigIni::standard();
    // The default -1 means not set, which EffectiveColorType ignores for both entries.
    const int shades = ini.readInt(QStringLiteral("Settings"), QStringLiteral("ColourShades"), -1);
    const int fixed = ini.readInt(QStringLiteral("Settings"), QStringLiteral("ColourType"), -1);
    const QVariant stored =
        TSettingsStore::instance().value(kMainKey, QStringLiteral("ColorType"), QVariant());
    bool ok = false;
    const int value = stored.toInt(&ok);
    return EffectiveColorType(ok ? std::optional<int>(value) : std::nullopt, shades, fixed);
}

bool ReadSignRotate()
{
    return TSettingsStore::instance().boolValue(kMainKey, QStringLiteral("SignRotate"), false);
}

int SignColorType()
{
    return currentType.load();
}

// An unknown type is replaced here, so SignColorType's result can index tables of kColorTypeCount
// entries.
void SetSignColorType(int type)
{
    currentType.store(isValidType(type) ? type : kFallbackColorType);
}

bool SignRotated()
{
    return currentRotated.load();
}

void SetSignRotated(bool rotated)
{
    currentRotated.store(rotated);
}

void ReloadSignColorSettings()
{
    SetSignColorType(ReadSignColorType());
    SetSignRotated(ReadSignRotate());
}

QString ColorTypeName(int type)
{
    static const std::array<const char *, kColorTypeCount> names = {
        "Single-Colour",  "Bi-Colour",         "Tri-Colour",      "Single-Colour 8", "Bi-Colour 64",
        "Tri-Colour 512", "Single-Colour 256", "Bi-Colour 65536", "Tri-Colour 65536"};
    return isValidType(type) ? QString::fromLatin1(names[size_t(type)]) : QString();
}

int PictureDepth(int type)
{
    // Types 0 to 4 give 8, and 5 to 8 give 24, including Single-Colour 256 (6).
    return type <= 4 ? 8 : 24;
}

bool IsOnOffColorType(int type)
{
    return type <= 2;
}

} // namespace sg
