#pragma once

#include "signops/commsign.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sg {

// What one sign-management job does. The menu items that start kinds 3-6 carry the number
// as their tag, so the numbers are fixed.
enum TJobKind : uint32_t {
    jkWriteConfig = 0,
    jkInstall = 1,
    jkChangeBaudRate = 2,
    jkClearMemory = 3,
    jkPowerOn = 4,
    jkPowerOff = 5,
    jkRestart = 6,
    jkUploadFiles = 8,
    jkDownloadFiles = 9,
    jkListFiles = 10,
    jkRenameFile = 11,
    jkRemoveFiles = 12,
    jkWriteBrightness = 13,
    jkWriteTemperatureOffset = 14,
    jkScanBrightness = 15,
};

// The kind a number runs as: a number not listed runs as jkWriteConfig.
TJobKind JobKindOf(uint32_t number);

inline constexpr uint8_t kEndFileExchange = 'y';
inline constexpr uint8_t kRestartProgram = 'z';

// The one byte that ends the exchange with the sign, or none. The number is the job's Kind as
// set (an unlisted number closes with 'z'); protocolLevel is the link's. installerSkippedFonts:
// the new installer ran without its font step, and the boot loader restarts by itself.
std::optional<uint8_t> ClosingByte(uint32_t kind, int protocolLevel, bool installerSkippedFonts);

// "Sign #%s, %s, %s": the entry's address, name and group.
QString SignCaption(const TCommSign &sign);
// Without an entry: the link's sign address and two empty fields.
QString SignCaption(int linkAddress);

// Status lines of the file operations. Those naming a file are empty for a command channel
// (a name beginning with "$"), which reports nothing.
QString ConnectingStatus();
QString SendingFileStatus(const QString &name);
QString TransferringFileStatus(const QString &name);
QString ReadingStatus(const QString &name);
QString ListingStatus();
QString RenamingStatus(const QString &oldName, const QString &newName);
QString RemovingStatus();

} // namespace sg
