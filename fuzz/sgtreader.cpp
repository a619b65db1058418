// libFuzzer target: the document file reader on arbitrary bytes. Whatever it accepts must go
// into a document, be written again and read back to the same text; pasted into an editor it
// must be taken back whole by one undo.
#include "base/errors.h"
#include "text/glyphprovider.h"
#include "text/sgedit.h"
#include "text/sgtfile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Fixed metrics, so the editor lays out without the desktop's fonts.
class TFixedFace final : public sg::TGlyphFace {
public:
    sg::TSGGlyphMetrics CharMetrics(QChar c) const override
    {
        sg::TSGGlyphMetrics m = FontMetrics();
        m.advance = c == u' ' ? 3 : 5;
        m.B = m.advance - 1;
        m.C = 1;
        return m;
    }
    sg::TSGGlyphMetrics FontMetrics() const override
    {
        sg::TSGGlyphMetrics m;
        m.height = 10;
        m.ascent = 8;
        m.descent = 2;
        return m;
    }
    QFont PaintFont() const override { return QFont(); }
    int ExternalLeading() const override { return 0; }
};

class TFixedGlyphs final : public sg::TGlyphProvider {
public:
    const sg::TGlyphFace &Face(const sg::TSGFont &) override { return m_face; }

private:
    TFixedFace m_face;
};

void pasteAndUndo(QByteArrayView input)
{
    static TFixedGlyphs glyphs;
    sg::TSGEdit edit(glyphs, sg::MakeMemoryHistoryStore());
    edit.TypeText(u"ab");
    edit.MoveCaret(-1, false);
    const QString before = edit.PlainText(1, edit.Text.Length() + 1);
    const sg::TSGPageSettings page = edit.Layout.PageSettings();
    try {
        edit.LoadFromStream(input, true);
    } catch (const sg::Exception &) {
        return;
    }
    edit.Undo();
    if (edit.PlainText(1, edit.Text.Length() + 1) != before ||
        !(edit.Layout.PageSettings() == page))
        std::abort();
    edit.Redo();
}

} // namespace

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
    pasteAndUndo(input);
    return 0;
}
