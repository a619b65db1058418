/*
 * Converts files to and from the sign's fixed header and builds the file objects for uploads from
 * disk or from command text. Encoding and decoding must keep the same field order. Decoding leaves
 * Data empty and the checksum unread.
 */
#include "signops/signfile.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/codepage.h"
#include "base/crc.h"
#include "base/errors.h"
#include "signops/signfilenames.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace sg {

QByteArray EncodeFileHeader(const TSGFile &file)
{
    QByteArray header;
    TByteWriter out(header);
    out.bytes(EncodeSignName(UploadName(file.Name, file.KeepCase)));
    out.u8(file.Attr);
    out.bytes(file.Time.Bytes());
    out.zeros(2);
    out.u32(file.Size);
    // The checksum comes from Data but the size from its own field, so the caller must keep the
    // two in step.
    out.u32(TCRC32::of(file.Data));
    return header;
}

TSGFile DecodeFileRecord(QByteArrayView record, const QString &errorText)
{
    if (record.size() < kMinFileRecordBytes)
        throw Exception(errorText);
    TByteReader in(record.first(std::min<qsizetype>(record.size(), kFileHeaderBytes)), errorText);
    TSGFile file;
    const QByteArrayView name = in.bytes(kMaxSignNameLength);
    // A name that fills its field has no zero byte and is taken whole.
    const qsizetype nul = name.indexOf('\0');
    file.Name = TCodePage::decode(nul < 0 ? name : name.first(nul));
    file.Attr = in.u8();
    file.Time = TSGFileTime::FromBytes(in.bytes(TSGFileTime::kBytes));
    in.skip(2);
    file.Size = in.u32();
    return file;
}

TSGFile LoadLocalFile(const QString &path, const QString &signName, uint8_t attr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ESgappException(ESgappException::FileIo);
    // Size has 32 bits; testing before readAll avoids loading a file that cannot be described.
    if (f.size() > qint64(std::numeric_limits<uint32_t>::max()))
        throw ESgappException(ESgappException::FileTooLarge);
    TSGFile file;
    file.Data = f.readAll();
    // readAll does not report a failure itself, so partial data shows only here.
    if (f.error() != QFileDevice::NoError)
        throw ESgappException(ESgappException::FileIo);
    file.Name = signName.isEmpty() ? QFileInfo(path).fileName() : signName;
    file.Attr = AttrForName(file.Name, attr);
    file.Time = TSGFileTime::FromDateTime(f.fileTime(QFileDevice::FileModificationTime));
    file.Size = uint32_t(file.Data.size());
    file.KeepCase = true;
    return file;
}

TSGFile CommandChannelFile(const QString &channel, QByteArray text)
{
    TSGFile file;
    file.Name = channel;
    // The size must be taken before the move empties text.
    file.Size = uint32_t(text.size());
    file.Data = std::move(text);
    file.KeepCase = true;
    return file;
}

} // namespace sg
