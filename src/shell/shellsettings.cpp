/*
 * Reads and writes the shell's settings in two places: the settings store, which holds what the
 * user changes, and config.ini, which is only read here. Nothing is cached, so each call reflects
 * the current values. Readers replace unusable values by defaults or limit them to their range, so
 * callers need not check them again. signColorType is the one function that combines both sources.
 */
#include "shell/shellsettings.h"

#include "base/version.h"
#include "platform/configini.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QLocale>

namespace sg {
namespace {

const QString kConfig = QStringLiteral("Config");
const QString kImage = QStringLiteral("Image");
const QString kSettings = QStringLiteral("Settings");

// Index 0 gives "ColorA" and 15 gives "ColorP"; callers keep the index in that range.
QString customColorKey(int index)
{
    return QStringLiteral("Color") + QChar(u'A' + index);
}

uint32_t colorValue(const TSettingsStore &store, const QString &key, uint32_t fallback)
{
    bool ok = false;
    const qlonglong v = store.value(kConfig, key, QVariant()).toLongLong(&ok);
    // A missing or non-numeric value falls back, and so does one outside 24 bits, such as -1 or
    // 0x1000000.
    return ok && v >= 0 && v <= 0xFFFFFF ? uint32_t(v) : fallback;
}

} // namespace

TDefaultTextStyle loadDefaultTextStyle(const TSettingsStore &store)
{
    // An untouched style supplies the fallbacks, so the defaults are written only once, in the
    // struct.
    const TDefaultTextStyle d;
    TDefaultTextStyle s;
    s.fontName = store.text(kConfig, QStringLiteral("FontName"), d.fontName);
    // A blank name or a size of 0 or less can be stored yet is of no use for a font, so it is
    // replaced as if missing.
    if (s.fontName.trimmed().isEmpty())
        s.fontName = d.fontName;
    s.fontSize = store.intValue(kConfig, QStringLiteral("FontSize"), d.fontSize);
    if (s.fontSize <= 0)
        s.fontSize = d.fontSize;
    // Keeps only the three known style bits: a stored 13 becomes 5, bold and underlined.
    s.fontStyle = store.intValue(kConfig, QStringLiteral("FontStyle"), d.fontStyle) & 7;
    s.textColor = colorValue(store, QStringLiteral("TextColor"), d.textColor);
    s.foreColor = colorValue(store, QStringLiteral("ForeColor"), d.foreColor);
    s.backColor = colorValue(store, QStringLiteral("BackColor"), d.backColor);
    return s;
}

void saveDefaultTextStyle(TSettingsStore &store, const TDefaultTextStyle &s)
{
    store.setValue(kConfig, QStringLiteral("FontName"), s.fontName);
    store.setValue(kConfig, QStringLiteral("FontSize"), s.fontSize);
    store.setValue(kConfig, QStringLiteral("FontStyle"), s.fontStyle);
    store.setValue(kConfig, QStringLiteral("TextColor"), s.textColor);
    store.setValue(kConfig, QStringLiteral("ForeColor"), s.foreColor);
    store.setValue(kConfig, QStringLiteral("BackColor"), s.backColor);
}

bool showHiddens(const TSettingsStore &store)
{
    return store.boolValue(kConfig, QStringLiteral("ShowHiddens"), false);
}

void setShowHiddens(TSettingsStore &store, bool show)
{
    store.setValue(kConfig, QStringLiteral("ShowHiddens"), show);
}

QList<uint32_t> loadCustomColors(const TSettingsStore &store)
{
    QList<uint32_t> colors;
    for (int i = 0; i < kCustomColorCount; ++i) {
        const QString text = store.text(kImage, customColorKey(i), QString()).trimmed();
        bool ok = false;
        const uint v = text.toUInt(&ok, 16);
        // Stopping here, rather than skipping the value, keeps each colour's list position equal
        // to the index of its key. With ColorA and ColorC set but no ColorB, only ColorA is
        // loaded.
        if (text.isEmpty() || !ok || v > 0xFFFFFF)
            break;
        colors << v;
    }
    return colors;
}

void saveCustomColor(TSettingsStore &store, int index, uint32_t color)
{
    if (index < 0 || index >= kCustomColorCount)
        return;
    // Padded to six digits and without any higher byte: 0x0000FF is written as "0000FF".
    store.setValue(kImage, customColorKey(index),
                   QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
}

void writeSoftwareVersion(TSettingsStore &store)
{
    store.setValue(kMainKey, QStringLiteral("SoftwareVersion"), qint64(VersionNumber()));
}

int EnglishLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::English && system.territory() == QLocale::UnitedStates
               ? 2057
               : 1033;
}

bool multipleInstancesAllowed(const TConfigIni &config)
{
    // The whole text must match, so "01" or "true" does not allow several instances.
    return config.readString(kSettings, QStringLiteral("MultriProgram"), QStringLiteral("0"))
               .trimmed()
               .compare(u"1", Qt::CaseInsensitive) == 0;
}

int defaultLocaleId(const TConfigIni &config)
{
    switch (config.readInt(kSettings, QStringLiteral("DefaultLocale"), 0)) {
    case 1:
        return 1033;
    case 2:
        return 2052;
    default:
        return 2057;
    }
}

// Takes the ids that defaultLocaleId returns; an id not listed gets the day-first format, as 2057
// does.
QString dateFormatOf(int localeId)
{
    switch (localeId) {
    case 1033:
        return QStringLiteral("MM-dd-yyyy");
    case 2052:
        return QStringLiteral("yyyy-MM-dd");
    default:
        return QStringLiteral("dd-MM-yyyy");
    }
}

bool convertBmpToPng(const TConfigIni &config)
{
    return config.readInt(kSettings, QStringLiteral("ConvertBmpToPng"), 1) != 0;
}

int multiLanguage(const TConfigIni &config)
{
    return config.readInt(kSettings, QStringLiteral("MultiLanguage"), 0);
}

QString helpPath(const TConfigIni &config)
{
    return config.readString(QStringLiteral("SGOSInstaller"), QStringLiteral("HelpPath"),
                             QCoreApplication::applicationDirPath());
}

QString targetCommandWord(const TConfigIni &config)
{
    const QString word =
        config.readString(kSettings, QStringLiteral("TargetCommand"), QStringLiteral("qorvil"));
    // Lower-cased here, so a comparison with the typed word must use lower case too.
    return word.trimmed().toLower();
}

int signColorType(const TSettingsStore &store, const TConfigIni &config)
{
    // A valid fixed type wins outright, and neither the stored type nor the shades are then looked
    // at. The default of -1 lies outside the range and so means not set, as does a value above 8.
    const int fixed = config.readInt(kSettings, QStringLiteral("ColourType"), -1);
    if (fixed >= 0 && fixed <= 8)
        return fixed;
    int type = store.intValue(kMainKey, QStringLiteral("ColorType"), 1);
    if (type < 0 || type > 8)
        type = 1;
    const int shades = config.readInt(kSettings, QStringLiteral("ColourShades"), -1);
    if (shades < 0)
        return type;
    // The types form three groups of three: 0 to 2, 3 to 5 for 8 shades and 6 to 8 for 256 shades.
    // The remainder drops the stored group and the offset below picks the new one. A stored 4 with
    // 256 shades gives 4 % 3 = 1, then 1 + 6 = 7.
    type = type < 8 ? type % 3 : 2;
    if (shades == 8)
        return type + 3;
    if (shades == 256)
        return type + 6;
    // Other shade counts, 0 included, give the first group: a stored 7 becomes 1.
    return type;
}

bool signRotate(const TSettingsStore &store)
{
    return store.boolValue(kMainKey, QStringLiteral("SignRotate"), false);
}

} // namespace sg
