#pragma once

#include "text/sgtfile.h"

#include <QString>

namespace sg {

// The private clipboard format of text: the document file of the selection.
inline constexpr char kSGRichTextFormat[] = "cfSGRichText";
// The MIME type that carries the format's bytes.
QString SGRichTextMimeType();

// The clipboard bytes of a selection that starts with the font and colour of start.
QByteArray SGRichTextBytes(const TSGDocumentObjects &objects, const TSGPageRecord &page,
                           int32_t version, std::span<const TItemCode> selection,
                           const TSGTextState &start);

// The codes to insert at the caret, their objects already in the document's lists; the
// document's background picture and page stay as they are. Nothing changes when the bytes
// are refused ("Bad file format", or the newer-version message).
std::vector<TItemCode> PasteSGRichText(QByteArrayView bytes, TSGDocumentObjects &into);

} // namespace sg
