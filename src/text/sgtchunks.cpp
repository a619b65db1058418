/*
 * Frames data as tagged, length-prefixed chunks and reads them back as bounded sub-readers.
 */
#include "text/sgtchunks.h"

#include "base/bytewriter.h"

#include <algorithm>

namespace sg {

void WriteChunk(TByteWriter &stream, const char *tag, QByteArrayView data)
{
    // Takes four bytes by count, so the tag constant's terminating zero stays out of the stream.
    stream.bytes(QByteArrayView(tag, 4));
    stream.u32(uint32_t(data.size()));
    stream.bytes(data);
}

TSgtChunk ReadChunk(TByteReader &stream)
{
    const QByteArrayView tag = stream.bytes(4);
    const uint32_t length = stream.u32();
    return {tag, stream.sub(qsizetype(length))};
}

bool IsSkippableTag(QByteArrayView tag)
{
    return tag.size() == 4 && std::all_of(tag.begin(), tag.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

} // namespace sg
