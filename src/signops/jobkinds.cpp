/*
 * Translates job numbers into kinds, closing bytes and the captions and status lines shown to the
 * user. The functions keep no state, so they can be called in any order. The per-file status lines
 * share one helper that silences command channels.
 */
#include "signops/jobkinds.h"

#include "signops/commandchannel.h"

namespace sg {
namespace {

QString UnlessChannel(const QString &name, const QString &format)
{
    return IsCommandChannel(name) ? QString() : format.arg(name);
}

} // namespace

TJobKind JobKindOf(uint32_t number)
{
    switch (number) {
    case jkWriteConfig:
    case jkInstall:
    case jkChangeBaudRate:
    case jkClearMemory:
    case jkPowerOn:
    case jkPowerOff:
    case jkRestart:
    case jkUploadFiles:
    case jkDownloadFiles:
    case jkListFiles:
    case jkRenameFile:
    case jkRemoveFiles:
    case jkWriteBrightness:
    case jkWriteTemperatureOffset:
    case jkScanBrightness:
        // The cast is valid because the labels above are enumerators. A new kind must be added to
        // them, or it will run as jkWriteConfig.
        return TJobKind(number);
    default:
        return jkWriteConfig;
    }
}

// Switches on the raw number and not on JobKindOf: at level 2 the unlisted 7 closes with 'z',
// while jkWriteConfig, the kind it runs as, closes with nothing.
std::optional<uint8_t> ClosingByte(uint32_t kind, int protocolLevel, bool installerSkippedFonts)
{
    switch (kind) {
    case jkUploadFiles:
    case jkDownloadFiles:
    case jkListFiles:
    case jkRenameFile:
    case jkRemoveFiles:
    case jkScanBrightness:
        return kEndFileExchange;
    case jkInstall:
        if (installerSkippedFonts)
            return std::nullopt;
        return kRestartProgram;
    case jkWriteConfig:
    case jkPowerOn:
    case jkPowerOff:
    case jkWriteBrightness:
        if (protocolLevel < 3)
            return std::nullopt;
        return kRestartProgram;
    case jkClearMemory:
    case jkRestart:
        return std::nullopt;
    // Besides unlisted numbers this serves jkChangeBaudRate and jkWriteTemperatureOffset, at every
    // protocol level.
    default:
        return kRestartProgram;
    }
}

QString SignCaption(const TCommSign &sign)
{
    // The three texts are filled in by one arg call, so a "%2" inside a sign's address is not
    // taken for a placeholder.
    return QStringLiteral("Sign #%1, %2, %3").arg(sign.Address, sign.Name, sign.Group);
}

QString SignCaption(int linkAddress)
{
    return QStringLiteral("Sign #%1, , ").arg(linkAddress);
}

QString ConnectingStatus()
{
    return QStringLiteral("Connecting...");
}

QString SendingFileStatus(const QString &name)
{
    return UnlessChannel(name, QStringLiteral("sending file %1..."));
}

QString TransferringFileStatus(const QString &name)
{
    return UnlessChannel(name, QStringLiteral("Transfering %1..."));
}

QString ReadingStatus(const QString &name)
{
    return UnlessChannel(name, QStringLiteral("Reading %1..."));
}

QString ListingStatus()
{
    // The word does not begin with "$", so the channel test lets it through and the result is
    // "Reading directory...".
    return ReadingStatus(QStringLiteral("directory"));
}

QString RenamingStatus(const QString &oldName, const QString &newName)
{
    return QStringLiteral("Renaming %1 to %2").arg(oldName, newName);
}

QString RemovingStatus()
{
    return QStringLiteral("Removing files...");
}

} // namespace sg
