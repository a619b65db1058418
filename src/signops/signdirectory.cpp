/*
 * Decodes a directory in one pass, first the header and then the records it announces, each
 * through DecodeFileRecord. Length, record size and count are checked before the records are read.
 */
#include "signops/signdirectory.h"

#include "base/bytereader.h"

#include <algorithm>

namespace sg {
namespace {

constexpr qsizetype kReadHeaderBytes = 16;
// Far more than a sign's store holds; the data present bounds the count first anyway.
constexpr qsizetype kMaxDirectoryFiles = 1000000;

} // namespace

QString DamagedDirectoryMessage()
{
    return QStringLiteral("The sign sent a damaged file list.");
}

TSignDirectory DecodeRootDirectory(QByteArrayView data)
{
    TByteReader in(data, DamagedDirectoryMessage());
    const uint32_t headerLength = in.u32();
    if (headerLength > uint64_t(in.remaining()))
        in.fail();
    const QByteArrayView headerBytes = in.bytes(headerLength);
    // The copy has a fixed 16 bytes whatever length was sent. With 8 header bytes the totals read
    // as 0; with 20 the last four are ignored, and the records still start after them.
    QByteArray padded(kReadHeaderBytes, '\0');
    std::copy_n(headerBytes.begin(), std::min(headerBytes.size(), kReadHeaderBytes),
                padded.begin());
    TByteReader header(padded, DamagedDirectoryMessage());

    TSignDirectory dir;
    dir.FileCount = header.u32();
    dir.RecordSize = header.u32();
    dir.TotalBytes = header.u32();
    dir.FreeBytes = header.u32();
    // An empty directory returns before the record size check, so its record size may be 0.
    if (dir.FileCount == 0)
        return dir;
    if (dir.RecordSize < uint32_t(kMinFileRecordBytes) || dir.RecordSize > kMaxDirectoryRecordSize)
        in.fail();
    const qsizetype count = in.checkedCount(dir.FileCount, kMaxDirectoryFiles, dir.RecordSize);
    dir.Files.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        dir.Files.append(DecodeFileRecord(in.bytes(dir.RecordSize), DamagedDirectoryMessage()));
    return dir;
}

} // namespace sg
