#pragma once

#include "signops/signfiletime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace sg {

// One file of the sign's store. Data holds the contents of a file to upload (Size is its
// length then); a record read from a listing has a Size and no Data.
struct TSGFile {
    QString Name;
    uint8_t Attr = 0;
    TSGFileTime Time;
    uint32_t Size = 0;
    QByteArray Data;
    // When false the name goes to the sign in lower case.
    bool KeepCase = false;
};

using TSGFileList = QList<TSGFile>;

// The 28-byte header of a file on the wire: name (12), attribute, time stamp (5), two zero
// bytes, size, CRC-32 of the data.
inline constexpr int kFileHeaderBytes = 28;
// What a received header must hold to be read: everything up to and including the size.
inline constexpr int kMinFileRecordBytes = 24;

// The header of an upload: the name as UploadName gives it (refused by EncodeSignName when
// it cannot go to the sign), Size, and the CRC-32 of Data.
QByteArray EncodeFileHeader(const TSGFile &file);

// A header or directory record from the sign: name up to the first NUL, attribute, time and
// size. Only the first 28 bytes are read; the CRC is ignored. Raises sg::Exception
// (errorText) when the record is shorter than kMinFileRecordBytes.
TSGFile DecodeFileRecord(QByteArrayView record, const QString &errorText);

// The record of a local file to upload: its contents, the last-write time, the sign name
// (or else the file's own name), attr forced to 32 for a ".sys" name, and KeepCase set.
// Raises ESgappException 18 when the file cannot be read, 19 when it is too large for the
// sign's 32-bit size.
TSGFile LoadLocalFile(const QString &path, const QString &signName, uint8_t attr);

// A record that writes text into a command channel ("$CMD$", "$CFG$"): attribute 0, a zero
// time stamp, the case kept.
TSGFile CommandChannelFile(const QString &channel, QByteArray text);

} // namespace sg
