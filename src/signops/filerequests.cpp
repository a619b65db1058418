/*
 * Builds the bodies of the file requests sent to a sign and reads the replies. A transfer creates
 * or opens a file, moves its data in the pieces NextChunk cuts, and closes it, with the handle
 * from the first reply carried in each later request. The functions do no sending themselves; the
 * caller passes in the reply's status and reader.
 */
#include "signops/filerequests.h"

#include "base/bytewriter.h"
#include "base/errors.h"
#include "signops/signfilenames.h"

#include <algorithm>

namespace sg {
namespace {

// Create and open share this code; the first body byte, kForWriting or kForReading, tells them
// apart.
constexpr uint8_t kCreateOrOpenCode = 'E';
constexpr uint8_t kWriteCode = 'H';
constexpr uint8_t kReadCode = 'G';
constexpr uint8_t kCloseCode = 'F';
constexpr uint8_t kForWriting = 'W';
constexpr uint8_t kForReading = 'R';

} // namespace

TFileRequest CreateForWritingRequest(const TSGFile &file)
{
    TFileRequest r{TFileRequestKind::Create, kCreateOrOpenCode, {}};
    TByteWriter out(r.Body);
    out.u8(kForWriting);
    // The header's length goes ahead of it in one byte, the same layout ReadOpenReply expects
    // back.
    out.u8(kFileHeaderBytes);
    out.bytes(EncodeFileHeader(file));
    return r;
}

TFileRequest WriteRequest(uint32_t handle, uint32_t offset, QByteArrayView data)
{
    // Checked only in builds with assertions, so callers must keep to the limit themselves.
    Q_ASSERT(data.size() <= qsizetype(kMaxTransferChunk));
    TFileRequest r{TFileRequestKind::Write, kWriteCode, {}};
    TByteWriter out(r.Body);
    out.u32(handle);
    out.u32(offset);
    // The order is fixed: handle, offset, length, then data, which makes 12 bytes before the data.
    out.u32(uint32_t(data.size()));
    out.bytes(data);
    return r;
}

TFileRequest OpenForReadingRequest(const QString &name)
{
    TFileRequest r{TFileRequestKind::Open, kCreateOrOpenCode, {}};
    TByteWriter out(r.Body);
    out.u8(kForReading);
    out.bytes(EncodeSignName(name));
    return r;
}

TFileRequest ReadRequest(uint32_t handle, uint32_t offset, uint32_t length)
{
    Q_ASSERT(length <= kMaxTransferChunk);
    TFileRequest r{TFileRequestKind::Read, kReadCode, {}};
    TByteWriter out(r.Body);
    out.u32(handle);
    out.u32(offset);
    out.u32(length);
    return r;
}

TFileRequest CloseRequest(uint32_t handle)
{
    TFileRequest r{TFileRequestKind::Close, kCloseCode, {}};
    TByteWriter(r.Body).u32(handle);
    return r;
}

QString FileRequestFailureMessage(TFileRequestKind kind)
{
    switch (kind) {
    case TFileRequestKind::Create:
        return QStringLiteral("Fail to create file.");
    case TFileRequestKind::Write:
        return QStringLiteral("Fail to write file.");
    case TFileRequestKind::Open:
        return QStringLiteral("Failed to open file.");
    case TFileRequestKind::Read:
        return QStringLiteral("Fail to read file.");
    case TFileRequestKind::Close:
        return QStringLiteral("Fail to close file.");
    }
    Q_UNREACHABLE();
    return {};
}

void CheckFileStatus(TFileRequestKind kind, uint32_t status)
{
    // Zero is success; any other status gives the same message for that kind of request.
    if (status != 0)
        throw Exception(FileRequestFailureMessage(kind));
}

uint32_t ReadCreateReply(TReplyReader &in)
{
    return in.u32();
}

TOpenReply ReadOpenReply(TReplyReader &in)
{
    TOpenReply reply;
    reply.Handle = in.u32();
    // A longer header is read only up to kFileHeaderBytes, and the rest stays unread in the reply.
    const int length = std::min<int>(in.u8(), kFileHeaderBytes);
    reply.Header = DecodeFileRecord(in.bytes(length), DamagedReplyMessage());
    return reply;
}

QByteArray ReadReadReply(TReplyReader &in, uint32_t requested)
{
    const uint32_t length = in.u32();
    // A short answer is accepted: for 100 requested bytes, 60 will do, but 101 fails. Zero fails
    // as well, since a caller advancing by the returned length would get no further.
    if (length == 0 || length > std::min(requested, kMaxTransferChunk))
        TReplyReader::fail();
    return in.bytes(int(length));
}

std::optional<TFrameCounters> ReadCloseReply(TReplyReader &in, bool endsWrite)
{
    // After a read the reply is left untouched; only the close of a written file is read for
    // counters.
    if (!endsWrite)
        return std::nullopt;
    TFrameCounters counters;
    counters.Sent = in.u32();
    counters.Received = in.u32();
    return counters;
}

std::optional<TChunk> NextChunk(uint32_t done, uint32_t size, uint32_t maxChunk)
{
    // Also keeps size - done below from wrapping. With size 2500 and maxChunk 1000 the pieces are
    // 0/1000, 1000/1000 and 2000/500, then none; an empty file has none at all.
    if (done >= size)
        return std::nullopt;
    return TChunk{done, std::min(maxChunk, size - done)};
}

} // namespace sg
