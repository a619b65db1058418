#pragma once

#include "signops/signdirectory.h"
#include "signops/signfile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace sg {

class TSignTransfer;

// The directory, rename and remove operations on the sign's store, at the link's level.

// Level 3: the "$ROOT$" channel read into memory and decoded.
TSignDirectory ListRootDirectory(TSignTransfer &transfer);

struct TOldDirectoryTotals {
    uint32_t TotalBytes = 0;
    uint32_t FreeBytes = 0;
};
// Levels 0 and 1: '0' with each record handed to onRecord as it arrives (progress counts
// the records), then '1' and '@' for the free and total byte counts.
TOldDirectoryTotals ListOldDirectory(TSignTransfer &transfer,
                                     const std::function<void(const TSGFile &)> &onRecord);

// The sign's result of the rename: 0 when it was renamed. At levels 0 and 1 the sign only
// says yes or no; a no gives -1. Names the sign cannot take are refused before sending.
int32_t RenameSignFile(TSignTransfer &transfer, const QString &oldName, const QString &newName);

// Removes the files; names the sign cannot take are refused before anything is sent.
void RemoveSignFiles(TSignTransfer &transfer, const QStringList &names);

} // namespace sg
