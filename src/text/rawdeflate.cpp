/*
 * Compresses a buffer with zlib in raw mode and appends the checksum itself, since raw deflate
 * carries none. One loop both feeds input in pieces and grows the output, until deflate reports
 * the end of the stream.
 */
#include "text/rawdeflate.h"

#include "base/errors.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace sg {
namespace {

// zlib counts in 32-bit units; larger inputs are fed in pieces.
constexpr qsizetype kMaxPiece = qsizetype(std::numeric_limits<uInt>::max() / 2);
// The least room offered to a deflate call once the reserved capacity is used up.
constexpr qsizetype kOutputStep = 64 * 1024;

} // namespace

QByteArray DeflateWithoutHeader(QByteArrayView data)
{
    z_stream stream{};
    // Negative window bits: raw deflate, the same data a zlib stream of these settings holds.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw Exception(QStringLiteral("Cannot compress the page."));
    QByteArray out;
    // The bound covers the first piece only, plus 4 bytes for the checksum; the loop grows the
    // buffer for more.
    out.reserve(qsizetype(deflateBound(&stream, uLong(std::min(data.size(), kMaxPiece)))) + 4);
    // This call returns the checksum's start value 1, so empty input ends in the bytes 0, 0, 0, 1.
    uLong adler = adler32(0, nullptr, 0);
    qsizetype fed = 0;
    for (;;) {
        if (stream.avail_in == 0 && fed < data.size()) {
            const qsizetype piece = std::min(data.size() - fed, kMaxPiece);
            const auto *input = reinterpret_cast<const Bytef *>(data.data() + fed);
            adler = adler32(adler, input, uInt(piece));
            stream.next_in = const_cast<Bytef *>(input);
            stream.avail_in = uInt(piece);
            fed += piece;
        }
        const qsizetype used = out.size();
        const qsizetype room = std::min(std::max(out.capacity() - used, kOutputStep), kMaxPiece);
        out.resize(used + room);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
        stream.avail_out = uInt(room);
        // fed reaches the full size as soon as the last piece is handed over, and from then on
        // each call must repeat Z_FINISH until Z_STREAM_END.
        const int status = deflate(&stream, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
        // Cuts off the room deflate left unused, so that the next round appends right behind the
        // data.
        out.resize(used + room - qsizetype(stream.avail_out));
        if (status == Z_STREAM_END)
            break;
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            throw Exception(QStringLiteral("Cannot compress the page."));
        }
    }
    deflateEnd(&stream);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((adler >> shift) & 0xFF));
    return out;
}

} // namespace sg
