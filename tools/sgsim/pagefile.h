#pragma once

#include "screenpicture.h"

#include <QByteArrayView>

namespace sg::sim {

// The page picture of a page file (.emb): the 24-byte header, then the raw-deflate body whose
// "BTMP" part holds the picture in the encoding of the sign colour type (bit planes for types
// 0 to 2, RGB bytes for 3 to 8). Live fields are left as the picture shows them. sg::Exception
// with the reason for a file that is not a page file, is cut short or asks for too much.
TScreenPicture decodePageFile(QByteArrayView file);

} // namespace sg::sim
