// libFuzzer target: the document file reader on arbitrary bytes. Whatever it accepts must go
// into a document, be written again and read back to the same text.
#include "base/errors.h"
#include "text/sgtfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    sg::TSGDocumentObjects document;
    std::unique_ptr<sg::TSgtDocument> file;
    std::vector<sg::TItemCode> codes;
    try {
        file = sg::ReadSgtDocument(input);
        codes = sg::InsertSgtObjects(*file, document, sg::TSgtInsert::Open);
    } catch (const sg::Exception &) {
        return 0;
    }
    const QByteArray written = sg::WriteSgtDocument(document, file->Page, file->Version, codes, {});
    sg::TSGDocumentObjects again;
    if (sg::InsertSgtObjects(*sg::ReadSgtDocument(written), again, sg::TSgtInsert::Open) != codes)
        std::abort();
    return 0;
}
