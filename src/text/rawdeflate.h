#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace sg {

// What the sign takes as a compressed body: a zlib stream at the best compression level
// without its two-byte header, that is the raw deflate data followed by the big-endian
// Adler-32 of the uncompressed bytes. A pure function: safe on any thread.
QByteArray DeflateWithoutHeader(QByteArrayView data);

} // namespace sg
