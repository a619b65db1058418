#pragma once

#include "signops/replyreader.h"
#include "signops/signfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace sg {

// The stop-and-wait file requests of VAV 3.x. Each request is a code and a body to hand to
// the request exchange; a reply whose status is 0 has its body read by the matching
// Read...Reply, and a non-zero status becomes the request's own message (CheckFileStatus).

enum class TFileRequestKind { Create, Write, Open, Read, Close };

struct TFileRequest {
    TFileRequestKind Kind;
    uint8_t Code;
    QByteArray Body;
};

// Data travels in pieces of at most this many bytes per write or read.
inline constexpr uint32_t kMaxTransferChunk = 512;

// 'E' 'W' 28 and the file's 28-byte header.
TFileRequest CreateForWritingRequest(const TSGFile &file);
// 'H' handle, offset, length and the data (at most 512 bytes).
TFileRequest WriteRequest(uint32_t handle, uint32_t offset, QByteArrayView data);
// 'E' 'R' and the 12-byte name.
TFileRequest OpenForReadingRequest(const QString &name);
// 'G' handle, offset, length (at most 512).
TFileRequest ReadRequest(uint32_t handle, uint32_t offset, uint32_t length);
// 'F' handle.
TFileRequest CloseRequest(uint32_t handle);

// "Fail to create file.", "Fail to write file.", "Failed to open file.", "Fail to read file.",
// "Fail to close file."
QString FileRequestFailureMessage(TFileRequestKind kind);
// Raises sg::Exception with the request's message when status is not 0.
void CheckFileStatus(TFileRequestKind kind, uint32_t status);

// The handle of a created file.
uint32_t ReadCreateReply(TReplyReader &in);

struct TOpenReply {
    uint32_t Handle = 0;
    TSGFile Header;
};
// The handle and the header of the file (only its first 28 bytes are sent and read).
TOpenReply ReadOpenReply(TReplyReader &in);

// The data of a read of `requested` bytes; the sign may send fewer, but never none or more.
QByteArray ReadReadReply(TReplyReader &in, uint32_t requested);

struct TFrameCounters {
    uint32_t Sent = 0;
    uint32_t Received = 0;
};
// A close that ends a write is answered with the sign's frame counters; others with nothing.
std::optional<TFrameCounters> ReadCloseReply(TReplyReader &in, bool endsWrite);

struct TChunk {
    uint32_t Offset;
    uint32_t Length;
};
// The next piece of a transfer of size bytes of which done have gone, or none when done.
std::optional<TChunk> NextChunk(uint32_t done, uint32_t size,
                                uint32_t maxChunk = kMaxTransferChunk);

} // namespace sg
