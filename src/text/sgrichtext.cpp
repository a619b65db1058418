/*
 * Puts a text selection on the clipboard as a complete document file and merges such bytes back
 * into a document.
 */
#include "text/sgrichtext.h"

namespace sg {

QString SGRichTextMimeType()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QLatin1String(kSGRichTextFormat));
}

QByteArray SGRichTextBytes(const TSGDocumentObjects &objects, const TSGPageRecord &page,
                           int32_t version, std::span<const TItemCode> selection,
                           const TSGTextState &start)
{
    return WriteSgtDocument(objects, page, version, selection, start);
}

std::vector<TItemCode> PasteSGRichText(QByteArrayView bytes, TSGDocumentObjects &into)
{
    // ReadSgtDocument throws instead of returning null, so its result can be dereferenced
    // directly.
    return InsertSgtObjects(*ReadSgtDocument(bytes), into, TSgtInsert::Paste);
}

} // namespace sg
