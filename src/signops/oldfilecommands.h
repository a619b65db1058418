#pragma once

#include "signops/replyreader.h"
#include "signops/signfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace sg {

// The one-letter file commands of VAV 1.x and 2.x. Each function gives the letter followed
// by its body, to Write after ResetSession and send with FlushPacket; the sign answers with
// "/" and the same letter (WaitCommandReply), then the reply read by the Read... functions.
enum TOldFileCommand : uint8_t {
    ocListFiles = '0',
    ocFreeBytes = '1',
    ocTotalBytes = '@',
    ocDownload = '2',
    ocUpload = '3',
    ocRemove = '4',
    ocRename = '5',
};

QByteArray ListFilesCommand();
QByteArray FreeBytesCommand();
QByteArray TotalBytesCommand();
// '2' and the 12-byte name.
QByteArray DownloadCommand(const QString &name);
// '3', 28 and the 28-byte header; the data follows in pieces of at most 256 bytes.
QByteArray UploadCommand(const TSGFile &file);
inline constexpr uint32_t kOldUploadChunk = 256;
// '4' and the 12-byte name.
QByteArray RemoveCommand(const QString &name);
// '5', the old and the new name as 12 bytes each.
QByteArray RenameCommand(const QString &oldName, const QString &newName);

// The start of the reply to '0'; FileCount records of RecordSize bytes follow.
struct TOldDirectoryHeader {
    uint16_t FileCount = 0;
    uint8_t RecordSize = 0;
};
// Raises sg::Exception when records would be too short to hold a file's header fields.
TOldDirectoryHeader ReadOldDirectoryHeader(TReplyReader &in);
TSGFile ReadOldDirectoryRecord(TReplyReader &in, const TOldDirectoryHeader &header);

// The free or total byte count that answers '1' or '@'.
uint32_t ReadByteCount(TReplyReader &in);
// The status byte of an addressed upload; 0 raises ESgappException 21 "Writing disk failed.".
void ReadUploadStatus(TReplyReader &in);
// The header that answers '2' (all of its n bytes are read, the data follows), or none when
// the sign has no such file.
std::optional<TSGFile> ReadDownloadHeader(TReplyReader &in);
// True when the sign renamed the file.
bool ReadRenameReply(TReplyReader &in);

} // namespace sg
