#pragma once

#include "text/documentobjects.h"
#include "text/itemcodes.h"
#include "text/sgtpagerecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace sg {

// The font and colour in effect at a position of a text.
struct TSGTextState {
    int Font = 0;  // index into the font list
    int Color = 0; // low 16 bits of the colour switch: a colour kind, or icCustomColor + pair
};

// The document file of a run of codes (a whole text, or a selection) that starts with the
// font and colour of start. Objects are written in the file's own lists, renumbered in order
// of first use; the page record takes its TextColor from start.
QByteArray WriteSgtDocument(const TSGDocumentObjects &objects, const TSGPageRecord &page,
                            int32_t version, std::span<const TItemCode> codes,
                            const TSGTextState &start);

// A document file read whole and checked, before any of it enters a document: its own
// object lists, and its text in their indexes. Before every character, live field, tab and
// break the text holds the font and colour switches that change what is in effect (the first
// such item is preceded by both); pictures and paragraph formats stand alone.
struct TSgtDocument {
    int32_t Version = kModelVersion;
    TSGPageRecord Page;
    TSGDocumentObjects Objects; // the file's lists and background picture
    std::vector<TItemCode> Codes;
};

// Raises "Bad file format" for anything malformed, truncated or out of range, and "A newer
// version of KOR LED Center is required." for a version above this program's.
std::unique_ptr<TSgtDocument> ReadSgtDocument(QByteArrayView data);

enum class TSgtInsert {
    Open, // the document was cleared for the file: the file's background picture is taken
    Paste // the document keeps its own background picture
};
// Brings a file's objects into a document's lists (an equal entry is shared, a copy of any
// other appended) and gives its codes in the document's indexes. Refused before any list
// changes when the lists cannot hold what the file adds.
std::vector<TItemCode> InsertSgtObjects(const TSgtDocument &file, TSGDocumentObjects &into,
                                        TSgtInsert mode);

// Saves atomically: a failed save leaves the former file as it was.
void SaveSgtFile(const QString &path, QByteArrayView document);
std::unique_ptr<TSgtDocument> LoadSgtFile(const QString &path);

} // namespace sg
