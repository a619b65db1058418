// The editor's document files: saving the text or a selection, pasting a document file and
// opening one.

#include "base/errors.h"
#include "text/sgedit.h"
#include "text/sgtfile.h"

#include <algorithm>
#include <optional>

namespace sg {
namespace {

TSGPageSettings checkedSettings(const TSGPageRecord &record)
{
    const TSGPageSettings settings = PageSettingsOf(record);
    if (!IsValidPageSettings(settings))
        throw Exception(QStringLiteral("Bad file format"));
    return settings;
}

// The object store of an empty document: one default font and paragraph format.
void resetObjects(TSGDocumentObjects &objects)
{
    TSGObjectList *const emptied[] = {&objects.Bitmaps, &objects.TimeFormats, &objects.TempFormats,
                                      &objects.Counters, &objects.TextColors};
    for (TSGObjectList *list : emptied)
        list->Clear();
    objects.Fonts.Clear();
    objects.Fonts.NewItem();
    objects.ParaFormats.Clear();
    objects.ParaFormats.NewItem();
    objects.Background.Assign(TSGBitmap());
}

// The first switch of a family in codes, or fallback.
TItemCode firstSwitch(const std::vector<TItemCode> &codes, TItemCode family, TItemCode fallback)
{
    const auto found = std::find_if(codes.begin(), codes.end(), [family](TItemCode code) {
        return !IsCharacterCode(code) && FamilyOf(code) == family;
    });
    return found != codes.end() ? *found : fallback;
}

} // namespace

QByteArray TSGEdit::SaveToStream(qsizetype from, qsizetype to) const
{
    const qsizetype end = Text.Length() + 1;
    from = std::clamp<qsizetype>(from, 1, end);
    to = std::clamp<qsizetype>(to, from, end);
    const TSGEditState state = StateAt(Text, from);
    const TSGTextState start{ObjectIndexOf(state.Font), int(state.Color & 0xFFFF)};
    const std::vector<TItemCode> codes = Text.Codes(from, to);
    return WriteSgtDocument(Objects, PageRecordOf(Layout.PageSettings(), 0), DocumentVersion, codes,
                            start);
}

void TSGEdit::LoadFromStream(QByteArrayView bytes, bool withPage)
{
    const std::unique_ptr<TSgtDocument> file = ReadSgtDocument(bytes);
    std::optional<TSGPageSettings> settings;
    if (withPage)
        settings = checkedSettings(file->Page);
    std::vector<TItemCode> codes = InsertSgtObjects(*file, Objects, TSgtInsert::Paste);

    // Nothing is refused from here on. The page settings are recorded in the paste's group,
    // so one undo takes back both.
    if (settings && *settings != Layout.PageSettings()) {
        TSGOperation page;
        page.Group = ogTyping;
        page.Kind = okPageSettings;
        page.OldPage = Layout.PageSettings();
        page.NewPage = *settings;
        Layout.SetPageSettings(*settings);
        History.Record(page);
    }
    if (!codes.empty())
        InsertDocumentCodes(std::move(codes));
    Changed();
}

void TSGEdit::InsertDocumentCodes(std::vector<TItemCode> codes)
{
    const TItemCode font = firstSwitch(codes, icFont, SelectedFontCode());
    const TItemCode color = firstSwitch(codes, icColor, SelectedColorCode());
    if (HasSelection())
        DeleteSelection(ogTyping, 0);
    m_anchor = 0;
    m_caret = InsertRun(m_caret, codes, font, color).End;
    TSGOperation op;
    op.Group = ogTyping;
    op.Kind = okPaste;
    op.Saved.reserve(codes.size() + 2);
    op.Saved = {font, color};
    op.Saved.insert(op.Saved.end(), codes.begin(), codes.end());
    History.Record(op);
}

void TSGEdit::SaveToFile(const QString &path)
{
    SaveSgtFile(path, SaveToStream(1, Text.Length() + 1));
    Modified = false;
}

void TSGEdit::LoadFromFile(const QString &path)
{
    const std::unique_ptr<TSgtDocument> file = LoadSgtFile(path);
    const TSGPageSettings settings = checkedSettings(file->Page);
    {
        // The emptied document's lists are tried first, so that a refusal leaves this one
        // as it was; the same insert into the real lists then gives the same result.
        TSGDocumentObjects trial;
        InsertSgtObjects(*file, trial, TSgtInsert::Open);
    }

    Text.Clear();
    resetObjects(Objects);
    const std::vector<TItemCode> codes = InsertSgtObjects(*file, Objects, TSgtInsert::Open);
    Text.Insert(1, codes.data(), qsizetype(codes.size()));
    Layout.SetPageSettings(settings);
    DocumentVersion = file->Version;
    SelectedFont = Objects.Fonts.Items(0);
    m_caret = 1;
    m_anchor = 0;
    Layout.Selection = {m_anchor, m_caret};
    Layout.Relayout();
    ClearHistory();
    UpdateCaretState();
}

} // namespace sg
