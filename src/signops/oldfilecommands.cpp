/*
 * Builds the bodies of the old file commands, a letter followed by encoded names or a file header,
 * and reads the replies to them. A directory has to be read in order: the header first, because
 * its record size tells how many bytes each following record takes.
 */
#include "signops/oldfilecommands.h"

#include "base/errors.h"
#include "signops/signfilenames.h"

namespace sg {
namespace {

QByteArray Letter(TOldFileCommand command)
{
    return QByteArray(1, char(command));
}

} // namespace

QByteArray ListFilesCommand()
{
    return Letter(ocListFiles);
}
QByteArray FreeBytesCommand()
{
    return Letter(ocFreeBytes);
}
QByteArray TotalBytesCommand()
{
    return Letter(ocTotalBytes);
}

QByteArray DownloadCommand(const QString &name)
{
    return Letter(ocDownload) + EncodeSignName(name);
}

QByteArray UploadCommand(const TSGFile &file)
{
    return Letter(ocUpload) + char(kFileHeaderBytes) + EncodeFileHeader(file);
}

QByteArray RemoveCommand(const QString &name)
{
    return Letter(ocRemove) + EncodeSignName(name);
}

QByteArray RenameCommand(const QString &oldName, const QString &newName)
{
    return Letter(ocRename) + EncodeSignName(oldName) + EncodeSignName(newName);
}

TOldDirectoryHeader ReadOldDirectoryHeader(TReplyReader &in)
{
    TOldDirectoryHeader header;
    header.FileCount = in.u16();
    header.RecordSize = in.u8();
    // With no files the record size is not checked, since no record is going to be decoded with
    // it.
    if (header.FileCount > 0 && header.RecordSize < kMinFileRecordBytes)
        TReplyReader::fail();
    return header;
}

TSGFile ReadOldDirectoryRecord(TReplyReader &in, const TOldDirectoryHeader &header)
{
    // Consumes the full announced size, so the next read starts at the next record.
    return DecodeFileRecord(in.bytes(header.RecordSize), DamagedReplyMessage());
}

uint32_t ReadByteCount(TReplyReader &in)
{
    return in.u32();
}

void ReadUploadStatus(TReplyReader &in)
{
    // Here zero means failure, unlike the 3.x requests, where status 0 is success.
    if (in.u8() == 0)
        throw ESgappException(ESgappException::DiskWrite);
}

std::optional<TSGFile> ReadDownloadHeader(TReplyReader &in)
{
    const uint8_t length = in.u8();
    // A zero length means that no header follows, which the caller sees as an empty optional.
    if (length == 0)
        return std::nullopt;
    return DecodeFileRecord(in.bytes(length), DamagedReplyMessage());
}

bool ReadRenameReply(TReplyReader &in)
{
    return in.u8() != 0;
}

} // namespace sg
