#pragma once

#include "signops/signfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace sg {

// The sign's files as `ls` prints them.
struct TFileListing {
    TSGFileList Files;
    // The store's totals; none when the sign gave none (an empty "$ROOT$" listing).
    std::optional<uint32_t> TotalBytes;
    std::optional<uint32_t> FreeBytes;
};

// One line per file: name, time stamp as the file manager shows it, size; then
// "Total %d bytes (%d bytes free)". Control characters in names are shown as "?".
QString ListingText(const TFileListing &listing);
// {"files": [{"name", "attr", "modified", "size"}...], "totalBytes", "freeBytes"}; the time
// stamp as "YYYY-MM-DD hh:mm:ss" from the sign's fields as they are.
QByteArray ListingJson(const TFileListing &listing);

} // namespace sg
