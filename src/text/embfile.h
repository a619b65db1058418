#pragma once

#include "text/embpage.h"

#include <QByteArray>
#include <QString>

namespace sg {

inline constexpr uint32_t kEmbFormatVersion = 0x01330000;
inline constexpr qsizetype kEmbHeaderSize = 24;

// The uncompressed body of a page file: the page picture in the sign bitmap encoding of the
// colour type, the page background, every field record, the end tag. Sizes and positions are
// stored in 16 bits and held to 0..65535 (the picture is cut to that size).
QByteArray EmbBody(const TEmbPage &page, int colorType);

// The whole page file: the 24-byte header, then the body compressed as the sign takes it.
// Pure functions of the page: safe on a job thread.
QByteArray EmbFileBytes(const TEmbPage &page, int colorType);

// The name of page file number page (from 0) of a text sent on its own: "0000.emb", ...
QString PageFileName(int page);

} // namespace sg
