#pragma once

#include "signops/signfile.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace sg {

// The directory that the sign's "$ROOT$" channel reads as.
struct TSignDirectory {
    uint32_t FileCount = 0;
    uint32_t RecordSize = 0;
    uint32_t TotalBytes = 0;
    uint32_t FreeBytes = 0;
    TSGFileList Files;
};

inline constexpr uint32_t kMaxDirectoryRecordSize = 255;

// A 32-bit header length H, H header bytes (the first 16: file count, record size, total and
// free bytes; missing ones read as 0), then FileCount records of RecordSize bytes, each read
// in its first 28 bytes. A header, count or record size that does not fit the data raises
// sg::Exception with DamagedDirectoryMessage.
TSignDirectory DecodeRootDirectory(QByteArrayView data);

// "The sign sent a damaged file list."
QString DamagedDirectoryMessage();

} // namespace sg
