#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace sg {

class TConfigIni;
class TSettingsStore;

// The default text font and colours of new text, kept under "Config". Colours are
// 0x00BBGGRR; style bit 0 bold, bit 1 italic, bit 2 underline.
struct TDefaultTextStyle {
    QString fontName = QStringLiteral("Times New Roman");
    int fontSize = 8;
    int fontStyle = 0;
    uint32_t textColor = 0x000000;
    uint32_t foreColor = 0x0000FF;
    uint32_t backColor = 0x000000;
};

TDefaultTextStyle loadDefaultTextStyle(const TSettingsStore &store);
void saveDefaultTextStyle(TSettingsStore &store, const TDefaultTextStyle &style);

// "Config" "ShowHiddens": the hidden sign options are shown.
bool showHiddens(const TSettingsStore &store);
void setShowHiddens(TSettingsStore &store, bool show);

// The colour dialog's 16 custom colours, "Image" "ColorA".."ColorP", six hexadecimal
// digits BBGGRR as the dialog writes them. Loading stops at the first missing or
// unreadable value.
inline constexpr int kCustomColorCount = 16;
QList<uint32_t> loadCustomColors(const TSettingsStore &store);
void saveCustomColor(TSettingsStore &store, int index, uint32_t color);

// "SoftwareVersion" = VersionNumber().
void writeSoftwareVersion(TSettingsStore &store);

// 2057 when the system's language is that of English (United States), else 1033.
int EnglishLocale();

// config.ini "Settings" "MultriProgram" is "1" (trimmed, any case).
bool multipleInstancesAllowed(const TConfigIni &config);
// "Settings" "DefaultLocale": 1 gives 1033, 2 gives 2052, anything else 2057.
int defaultLocaleId(const TConfigIni &config);
// The date format of the date fields under that locale id.
QString dateFormatOf(int localeId);
// "Settings" "ConvertBmpToPng" non-zero (default 1).
bool convertBmpToPng(const TConfigIni &config);
// "Settings" "MultiLanguage" (default 0).
int multiLanguage(const TConfigIni &config);
// "SGOSInstaller" "HelpPath", the program's folder by default.
QString helpPath(const TConfigIni &config);
// The About box's product-target command word, "Settings" "TargetCommand" (default "qorvil").
QString targetCommandWord(const TConfigIni &config);

// The sign colour type 0..8: config.ini "ColourType" when 0 or more, else the stored
// "ColorType" reduced by "ColourShades"; 1 when neither can be read.
int signColorType(const TSettingsStore &store, const TConfigIni &config);
// "SignRotate": the sign is mounted turned.
bool signRotate(const TSettingsStore &store);

} // namespace sg
