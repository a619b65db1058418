#pragma once

#include "base/bytereader.h"

#include <QByteArray>
#include <QByteArrayView>

namespace sg {

class TByteWriter;

// Chunks of a document file, in the order they are written.
inline constexpr char kChunkPage[] = "PAGE";
inline constexpr char kChunkBackground[] = "BIMG";
inline constexpr char kChunkFonts[] = "FONT";
inline constexpr char kChunkBitmaps[] = "BTMP";
inline constexpr char kChunkTimeFormats[] = "TIME";
inline constexpr char kChunkTempFormats[] = "TMPR";
inline constexpr char kChunkCounters[] = "DECN";
inline constexpr char kChunkParaFormats[] = "PARA";
inline constexpr char kChunkTextColors[] = "COLR";
inline constexpr char kChunkText[] = "TEXT";
inline constexpr char kChunkEnd[] = "FEND";

// A tag, the 32-bit length of the data, the data.
void WriteChunk(TByteWriter &stream, const char *tag, QByteArrayView data);

struct TSgtChunk {
    QByteArrayView Tag;
    TByteReader Data; // limited to the chunk: nothing read from it can reach the next one
};
// Reads a chunk's head and moves past its data; a length beyond the input fails.
TSgtChunk ReadChunk(TByteReader &stream);

// A chunk this program does not know is skipped when its tag is four letters A..Z or a..z.
bool IsSkippableTag(QByteArrayView tag);

} // namespace sg
