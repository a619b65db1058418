/*
 * Edits a text held as a row of codes, where positions count from 1 and font, colour and
 * paragraph-format switches sit between the hard items. An edit changes Text around m_caret and
 * m_anchor, tidies the switches, records a TSGOperation and ends in Changed, which lays the text
 * out again. Undo and redo run in StepGroup, which hands recorded steps to Reverse or Replay.
 * Those two work from the current caret, so caret moves are recorded as steps too and their
 * distances are counted in hard items, not positions.
 */
#include "text/sgedit.h"

#include "text/colorkinds.h"
#include "text/colortype.h"
#include "text/plaintext.h"
#include "text/reducepicture.h"

#include <algorithm>

namespace sg {

namespace {

constexpr int kIndentStep = 8;

// Items that InsertItem wraps in font and colour switches. Pictures are not among them and go in
// bare.
bool TakesOwnSwitches(TItemCode code)
{
    const TItemCode family = FamilyOf(code);
    return IsCharacterCode(code) || code == icTab || code == icParagraph || code == icPageBreak ||
           family == icTime || family == icTemperature || family == icCounter;
}

bool CanOverwrite(TItemCode code)
{
    return TakesOwnSwitches(code);
}

} // namespace

// Layout works on Text and Objects from here on, so the class must keep declaring those two before
// it: members are built in declaration order, whatever the list here says.
TSGEdit::TSGEdit(TGlyphProvider &glyphs, std::unique_ptr<THistoryStore> historyStore)
    : Layout(Text, Objects, glyphs), History(std::move(historyStore))
{
    Layout.Relayout();
}

qsizetype TSGEdit::SelectionStart() const
{
    return HasSelection() ? std::min(m_anchor, m_caret) : m_caret;
}

qsizetype TSGEdit::SelectionEnd() const
{
    return HasSelection() ? std::max(m_anchor, m_caret) : m_caret;
}

// Closing step of an edit. The layout gets the new selection before Relayout, and must be current
// again before CaretLine is asked, since that compares line positions with the caret.
void TSGEdit::Changed()
{
    Modified = true;
    Layout.Selection = {m_anchor, m_caret};
    Layout.Relayout();
}

TItemCode TSGEdit::SelectedFontCode()
{
    return ObjectCode(icFont, Objects.Fonts.Intern(SelectedFont));
}

TItemCode TSGEdit::SelectedColorCode()
{
    if (SelectedColor == kCustomColorKind)
        return CustomColorCode(
            Objects.TextColors.Intern(TSGTextColor(CustomForeColor, CustomBackColor)));
    return ColorKindCode(SelectedColor);
}

// The switches go in front of the items and the state that was in effect at the position
// after them, so the inserted items look as asked and the following text keeps its look.
TSGEdit::TRange TSGEdit::InsertRun(qsizetype position, const std::vector<TItemCode> &items,
                                   TItemCode font, TItemCode color)
{
    const TSGEditState after = StateAt(Text, position);
    std::vector<TItemCode> codes;
    codes.reserve(items.size() + 4);
    codes.push_back(font);
    codes.push_back(color);
    codes.insert(codes.end(), items.begin(), items.end());
    codes.push_back(after.Font);
    codes.push_back(after.Color);
    Text.Insert(position, codes.data(), qsizetype(codes.size()));

    // The first index behind the items. With position 5 and three items, the switches take 5 and
    // 6, the items 7 to 9, and end is 10, where the restoring switches begin.
    qsizetype end = position + 2 + qsizetype(items.size());
    end = TidySwitches(Text, end, icFont);
    end = TidySwitches(Text, end, icColor);
    const qsizetype length = Text.Length();
    qsizetype start = TidySwitches(Text, position, icFont);
    start = TidySwitches(Text, start, icColor);
    // Tidying the start can remove codes in front of end, so end moves back by the length lost. If
    // one needless switch went, 10 becomes 9.
    end -= length - Text.Length();
    return {start, end};
}

qsizetype TSGEdit::DeleteRange(qsizetype from, qsizetype to)
{
    // The look after the range may come from switches inside it. It is read first and written back
    // at from, or the following text would change its look with the deletion.
    const TSGEditState after = StateAt(Text, to);
    Text.Remove(from, to - from);
    const TItemCode codes[] = {after.Font, after.Color};
    Text.Insert(from, codes, 2);
    from = TidySwitches(Text, from, icFont);
    return TidySwitches(Text, from, icColor);
}

// Codes in a range, led by the font and colour in effect at its start. The two leading entries are
// there even for an empty range, so Reverse and Replay can take an empty Saved to mean a line-end
// font change.
std::vector<TItemCode> TSGEdit::SavedContent(qsizetype from, qsizetype to) const
{
    const TSGEditState start = StateAt(Text, from);
    std::vector<TItemCode> saved{start.Font, start.Color};
    const std::vector<TItemCode> codes = Text.Codes(from, to);
    saved.insert(saved.end(), codes.begin(), codes.end());
    return saved;
}

TSGEdit::TRange TSGEdit::RestoreContent(const std::vector<TItemCode> &saved)
{
    if (saved.size() < 2)
        return {m_caret, m_caret};
    const std::vector<TItemCode> items(saved.begin() + 2, saved.end());
    return InsertRun(m_caret, items, saved[0], saved[1]);
}

// Deletes and records in one go, without calling Changed, so that a caller can add its own step
// under the same group first. Saved is filled before the text goes, and dropping the anchor
// afterwards leaves a plain caret.
void TSGEdit::DeleteSelection(uint8_t group, uint32_t flags)
{
    const qsizetype from = SelectionStart();
    const qsizetype to = SelectionEnd();
    TSGOperation op;
    op.Group = group;
    op.Kind = okDeleteSelection;
    op.FontAtCaret = ObjectIndexOf(SwitchBefore(Text, m_caret, icFont));
    op.Flags = flags | (m_caret == from ? uint32_t(ofCaretAtStart) : 0u);
    op.Saved = SavedContent(from, to);
    m_caret = DeleteRange(from, to);
    m_anchor = 0;
    History.Record(op);
}

void TSGEdit::RemoveNextItem()
{
    const qsizetype item = NextHardItem(Text, m_caret);
    Text.Remove(item, 1);
    m_caret = TidySwitches(Text, m_caret, icFont);
    m_caret = TidySwitches(Text, m_caret, icColor);
}

void TSGEdit::InsertItem(TItemCode code, TItemCode font, TItemCode color)
{
    if (TakesOwnSwitches(code)) {
        m_caret = InsertRun(m_caret, {code}, font, color).End;
    } else {
        Text.Insert(m_caret, code);
        ++m_caret;
    }
}

void TSGEdit::TypeItem(TItemCode code)
{
    const TItemCode font = SelectedFontCode();
    const TItemCode color = SelectedColorCode();
    if (HasSelection())
        DeleteSelection(ogTyping, 0);
    m_anchor = 0;

    const qsizetype next = NextHardItem(Text, m_caret);
    // Only a character gives way in overwrite mode. Before a line ending, field or picture the new
    // item is inserted and the rest moves along.
    if (Overwrite && CanOverwrite(code) && IsCharacterCode(Text.At(next))) {
        const TSGEditState state = StateAt(Text, next);
        TSGOperation removal;
        removal.Group = ogTyping;
        removal.Kind = okOverwrite;
        removal.Code = Text.At(next);
        removal.Font = uint16_t(ObjectIndexOf(state.Font));
        // Only the low 16 bits are stored; Reverse and Replay put icColor back with an OR.
        removal.Color = uint16_t(state.Color & 0xFFFF);
        removal.Text = QString(QChar(CharacterOf(removal.Code)));
        RemoveNextItem();
        History.Record(removal);
    }

    InsertItem(code, font, color);
    TSGOperation op;
    op.Group = ogTyping;
    op.Kind = okInsert;
    op.Code = code;
    op.Font = uint16_t(ObjectIndexOf(font));
    op.Color = uint16_t(color & 0xFFFF);
    // Reverse and Replay go by the length of Text for characters, so one step can cover several of
    // them; other items leave it empty and count as one.
    if (IsCharacterCode(code))
        op.Text = QString(QChar(CharacterOf(code)));
    History.Record(op);
    Changed();
}

void TSGEdit::TypeText(QStringView text)
{
    for (QChar unit : text)
        TypeItem(TItemCode(unit.unicode()));
}

void TSGEdit::PastePlainText(QStringView text)
{
    const std::vector<TItemCode> items = PlainTextItems(text);
    if (items.empty())
        return;
    const TItemCode font = SelectedFontCode();
    const TItemCode color = SelectedColorCode();
    if (HasSelection())
        DeleteSelection(ogTyping, 0);
    m_anchor = 0;
    TSGOperation op;
    op.Group = ogTyping;
    op.Kind = okPaste;
    op.Saved.reserve(items.size() + 2);
    // The same shape as SavedContent gives: font, colour, then the items. Reverse and Replay both
    // take the items from the third entry on.
    op.Saved = {font, color};
    op.Saved.insert(op.Saved.end(), items.begin(), items.end());
    m_caret = InsertRun(m_caret, items, font, color).End;
    History.Record(op);
    Changed();
}

void TSGEdit::Backspace()
{
    // At a line's start the key takes indent away first; Outdent returns false once there is none
    // to take, and only then is the item before the caret deleted.
    if (!HasSelection() && AtLineStart() && Outdent())
        return;
    if (HasSelection()) {
        DeleteSelection(ogDeleting, 0);
    } else {
        const qsizetype from = BeforeHardItems(Text, m_caret, 1);
        if (from == m_caret)
            return;
        // The item is selected from its front with the caret behind it, so DeleteSelection can do
        // the work; ofBackwards lets undo put the caret behind it again.
        m_anchor = from;
        DeleteSelection(ogDeleting, ofSingleItem | ofBackwards);
    }
    Changed();
}

void TSGEdit::DeleteForward()
{
    if (HasSelection()) {
        DeleteSelection(ogDeleting, 0);
    } else {
        const qsizetype to = AfterHardItems(Text, m_caret, 1);
        if (to == m_caret)
            return;
        const qsizetype from = m_caret;
        m_anchor = to;
        m_caret = from;
        DeleteSelection(ogDeleting, ofSingleItem);
    }
    Changed();
}

TSGEdit::TRange TSGEdit::ApplySwitch(qsizetype from, qsizetype to, TItemCode code)
{
    const TItemCode family = FamilyOf(code);
    // The look of this family that the text behind the range must keep, read before the range's
    // switches are removed.
    const TItemCode endState = SwitchBefore(Text, NextHardItem(Text, to), family);
    const qsizetype items = CountHardItems(Text, from, to);
    // Runs from the back so that a removal does not shift the positions still to be visited.
    for (qsizetype p = to - 1; p >= from; --p) {
        const TItemCode c = Text.At(p);
        if (!IsCharacterCode(c) && FamilyOf(c) == family) {
            Text.Remove(p, 1);
            --to;
        }
    }
    Text.Insert(to, endState);
    Text.Insert(from, code);
    // Inserting code at from moved endState to to + 1. With from 3 and to 7, endState went in at 7
    // and now stands at 8, so 9 is the position just behind it.
    TidySwitches(Text, to + 2, family);
    const qsizetype start = TidySwitches(Text, from, family);
    // Tidying may have removed codes, so the end is found again by counting off the same number of
    // hard items.
    return {start, AfterHardItems(Text, start, items)};
}

void TSGEdit::ApplyFormat(uint32_t flags, TItemCode font, TItemCode color)
{
    const bool caretAtStart = m_caret < m_anchor;
    TRange range{SelectionStart(), SelectionEnd()};
    if (flags & ofFont)
        range = ApplySwitch(range.Start, range.End, font);
    // The colour pass must use the range the font pass returned, since its switches shift
    // positions.
    if (flags & ofColor)
        range = ApplySwitch(range.Start, range.End, color);
    m_anchor = caretAtStart ? range.End : range.Start;
    m_caret = caretAtStart ? range.Start : range.End;
}

// A font chosen at a line's end is written there, so the empty rest of the line (and
// typing there after a caret move) takes it.
void TSGEdit::WriteLineEndFont(int font)
{
    const qsizetype end = NextHardItem(Text, m_caret);
    Text.Insert(end, ObjectCode(icFont, font));
    m_caret = TidySwitches(Text, end + 1, icFont);
}

void TSGEdit::SetFontOfSelection(const TSGFont &font)
{
    SelectedFont = font;
    const int index = Objects.Fonts.Intern(font);
    TSGOperation op;
    op.Group = ogFormatting;
    op.Kind = okFormat;
    op.Flags = ofFont;
    op.Font = uint16_t(index);
    if (!HasSelection()) {
        const int old = ObjectIndexOf(SwitchBefore(Text, m_caret, icFont));
        // Away from a line's end, the font is just remembered in SelectedFont for the next typed
        // item; the text does not change and no step is recorded.
        if (!IsLineEnding(Text.At(NextHardItem(Text, m_caret))) || old == index)
            return;
        op.FontAtCaret = old;
        WriteLineEndFont(index);
    } else {
        op.Flags |= m_caret < m_anchor ? uint32_t(ofCaretAtStart) : 0u;
        op.Saved = SavedContent(SelectionStart(), SelectionEnd());
        ApplyFormat(ofFont, ObjectCode(icFont, index), 0);
    }
    History.Record(op);
    Changed();
}

void TSGEdit::SetColorOfSelection(int kind, TColorValue fore, TColorValue back)
{
    if (!HasSelection()) {
        if (kind == SelectedColor &&
            (kind != kCustomColorKind || (fore == CustomForeColor && back == CustomBackColor)))
            return;
        SelectedColor = kind;
        CustomForeColor = fore;
        CustomBackColor = back;
        return;
    }
    SelectedColor = kind;
    CustomForeColor = fore;
    CustomBackColor = back;
    const TItemCode color = SelectedColorCode();
    TSGOperation op;
    op.Group = ogFormatting;
    op.Kind = okFormat;
    op.Flags = ofColor | (m_caret < m_anchor ? uint32_t(ofCaretAtStart) : 0u);
    op.Color = uint16_t(color & 0xFFFF);
    op.Saved = SavedContent(SelectionStart(), SelectionEnd());
    ApplyFormat(ofColor, 0, color);
    History.Record(op);
    Changed();
}

void TSGEdit::ApplyStyleToggle(uint8_t style)
{
    TSGFont font = SelectedFont;
    font.Style ^= style;
    SetFontOfSelection(font);
}

qsizetype TSGEdit::ParagraphStart(qsizetype position) const
{
    // Stops on the line ending before position, or at 0. With a break at 6 and position 9 the
    // result is 7; in the first paragraph it is 1.
    qsizetype p = position - 1;
    while (p >= 1 && !IsLineEnding(Text.At(p)))
        --p;
    return p + 1;
}

qsizetype TSGEdit::ParaFormatCodeAt(qsizetype paragraphStart) const
{
    // Only codes in front of the paragraph's first hard item belong to it. Since positions start
    // at 1, 0 is free to mean none.
    const qsizetype hard = NextHardItem(Text, paragraphStart);
    for (qsizetype p = paragraphStart; p < hard; ++p) {
        if (FamilyOf(Text.At(p)) == icParaFormat && !IsCharacterCode(Text.At(p)))
            return p;
    }
    return 0;
}

// A paragraph without a format code of its own keeps the format of the one before it.
int TSGEdit::ParaFormatInEffect(qsizetype paragraphStart) const
{
    for (qsizetype p = NextHardItem(Text, paragraphStart) - 1; p >= 1; --p) {
        const TItemCode c = Text.At(p);
        if (!IsCharacterCode(c) && FamilyOf(c) == icParaFormat)
            return ObjectIndexOf(c);
    }
    return 0;
}

void TSGEdit::ShiftSelection(qsizetype from, qsizetype by)
{
    // Codes went in at from, so whatever stood there or later moved. An anchor of 0 is no position
    // and must stay 0.
    if (m_caret >= from)
        m_caret += by;
    if (m_anchor >= from && m_anchor != 0)
        m_anchor += by;
}

void TSGEdit::WriteParaFormat(qsizetype paragraphStart, int index)
{
    const TItemCode code = ObjectCode(icParaFormat, index);
    if (const qsizetype existing = ParaFormatCodeAt(paragraphStart)) {
        Text.Replace(existing, code);
        return;
    }
    // The next paragraph keeps the format it showed until now.
    qsizetype p = NextHardItem(Text, paragraphStart);
    // Finds this paragraph's line ending. Nothing needs keeping if the text ends first or if the
    // next paragraph has a format code of its own.
    while (p <= Text.Length() && !IsLineEnding(Text.At(p)))
        ++p;
    if (p <= Text.Length() && ParaFormatCodeAt(p + 1) == 0) {
        const int kept = ParaFormatInEffect(paragraphStart);
        if (kept != index) {
            // The later position is written first, so paragraphStart still holds for the insertion
            // below. With a paragraph at 4 and its ending at 9, the kept format goes to 10 and the
            // new one to 4.
            Text.Insert(p + 1, ObjectCode(icParaFormat, kept));
            ShiftSelection(p + 1, 1);
        }
    }
    Text.Insert(paragraphStart, code);
    ShiftSelection(paragraphStart, 1);
}

void TSGEdit::SetParaFormat(const TSGParaFormat &format)
{
    const int index = Objects.ParaFormats.Intern(format);
    const qsizetype start = ParagraphStart(m_caret);
    const int old = ParaFormatInEffect(start);
    if (old == index)
        return;
    TSGOperation op;
    op.Group = ogParagraph;
    op.Kind = okParaFormat;
    op.Paragraph = start;
    op.OldFormat = uint16_t(old);
    op.NewFormat = uint16_t(index);
    WriteParaFormat(start, index);
    History.Record(op);
    Changed();
}

// Takes the last line that starts at or before the caret, which relies on lines being listed in
// text order. Null if there is no such line.
const TSGLineInfo *TSGEdit::CaretLine() const
{
    const TSGLineInfo *found = nullptr;
    for (const TSGPageInfo &page : Layout.TextInfo().Pages) {
        for (const TSGLineInfo &line : page.Lines) {
            if (line.Start.Position > m_caret)
                return found;
            found = &line;
        }
    }
    return found;
}

bool TSGEdit::AtLineStart() const
{
    const TSGLineInfo *line = CaretLine();
    // Counts hard items rather than comparing positions, because switches may stand between the
    // line's start and the caret.
    return line && CountHardItems(Text, line->Start.Position, m_caret) == 0;
}

bool TSGEdit::Indent(bool tab)
{
    const TSGLineInfo *line = CaretLine();
    if (!line || !AtLineStart())
        return false;
    const bool firstLine = line->Flags & lfFirstLine;
    TSGParaFormat format = Objects.ParaFormats.Items(ParaFormatInEffect(ParagraphStart(m_caret)));
    const TSGParaFormat old = format;
    const int width = Layout.TextWidth();
    // A step is taken only if a full step of width is left after it. At width 40 an indent of 24
    // may grow to 32, as 40 >= 24 + 16, but 32 may not grow. On a later line, tab moves the first
    // line's indent along with the left one.
    if ((firstLine || tab) && width >= format.FirstIndent + 2 * kIndentStep)
        format.FirstIndent += kIndentStep;
    if (!firstLine && width >= format.LeftIndent + 2 * kIndentStep)
        format.LeftIndent += kIndentStep;
    if (format.Equals(old))
        return false;
    SetParaFormat(format);
    return true;
}

bool TSGEdit::Outdent()
{
    const TSGLineInfo *line = CaretLine();
    if (!line || !AtLineStart())
        return false;
    const bool firstLine = line->Flags & lfFirstLine;
    TSGParaFormat format = Objects.ParaFormats.Items(ParaFormatInEffect(ParagraphStart(m_caret)));
    // An indent of 20 goes to 12, then 4, then 0, so an uneven rest does not end below zero.
    const auto lower = [](int32_t indent) {
        return indent <= kIndentStep ? 0 : indent - kIndentStep;
    };
    if (!firstLine) {
        if (format.LeftIndent == 0)
            return false;
        format.LeftIndent = lower(format.LeftIndent);
    } else if (format.FirstIndent <= 0) {
        return false;
    }
    if (format.FirstIndent > 0)
        format.FirstIndent = lower(format.FirstIndent);
    SetParaFormat(format);
    return true;
}

void TSGEdit::SetPageSettings(const TSGPageSettings &settings)
{
    const TSGPageSettings old = Layout.PageSettings();
    if (settings == old)
        return;
    // Comes before the recording, so settings refused with an exception leave no step behind.
    Layout.SetPageSettings(settings);
    TSGOperation op;
    op.Group = ogPage;
    op.Kind = okPageSettings;
    op.OldPage = old;
    op.NewPage = settings;
    History.Record(op);
    Changed();
}

void TSGEdit::InsertPicture(QImage picture)
{
    ReducePicture(picture, SignColorType());
    int index = Objects.Bitmaps.IndexOf(picture);
    if (index < 0)
        index = Objects.Bitmaps.Add(TSGBitmap(picture));
    TypeItem(ObjectCode(icBitmap, index));
}

void TSGEdit::InsertTimeField(const TSGTimeFormat &format)
{
    TypeItem(ObjectCode(icTime, Objects.TimeFormats.Intern(format)));
}

void TSGEdit::InsertSensorField(const TSGTempFormat &format)
{
    TypeItem(ObjectCode(icTemperature, Objects.TempFormats.Intern(format)));
}

void TSGEdit::InsertCounter(const TSGDecounter &counter)
{
    TypeItem(ObjectCode(icCounter, Objects.Counters.Intern(counter)));
}

void TSGEdit::SetSelection(qsizetype anchor, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 1, Text.Length() + 1);
    anchor = anchor == 0 ? 0 : std::clamp<qsizetype>(anchor, 1, Text.Length() + 1);
    TSGOperation op;
    op.Group = ogCaret;
    op.Kind = okCaret;
    // Signed count of hard items, negative towards the start. Switch codes come and go under undo,
    // so a count finds the place again where a position might not.
    op.Distance = int32_t(caret >= m_caret ? CountHardItems(Text, m_caret, caret)
                                           : -CountHardItems(Text, caret, m_caret));
    op.OldAnchor = m_anchor;
    op.Anchor = anchor;
    m_caret = caret;
    m_anchor = anchor;
    Layout.Selection = {m_anchor, m_caret};
    if (op.Distance != 0 || op.Anchor != op.OldAnchor)
        History.Record(op);
    UpdateCaretState();
}

void TSGEdit::SetCaret(qsizetype position, bool extend)
{
    SetSelection(extend ? (m_anchor != 0 ? m_anchor : m_caret) : 0, position);
}

void TSGEdit::MoveCaret(qsizetype hardItems, bool extend)
{
    const qsizetype target = hardItems >= 0 ? AfterHardItems(Text, m_caret, hardItems)
                                            : BeforeHardItems(Text, m_caret, -hardItems);
    SetCaret(target, extend);
}

void TSGEdit::SelectAll()
{
    SetSelection(1, Text.Length() + 1);
}

// The caret takes the look of the item after it, or at a line's end of the one before it.
void TSGEdit::UpdateCaretState()
{
    const bool lineEnd = IsLineEnding(Text.At(NextHardItem(Text, m_caret)));
    const TSGEditState state = lineEnd ? TSGEditState{SwitchBefore(Text, m_caret, icFont),
                                                      SwitchBefore(Text, m_caret, icColor)}
                                       : StateAt(Text, m_caret);
    // An index without an entry in the lists leaves the typing style as it was, for fonts and
    // custom colours alike.
    const int font = ObjectIndexOf(state.Font);
    if (font < Objects.Fonts.Count())
        SelectedFont = Objects.Fonts.Items(font);
    if (IsCustomColorCode(state.Color) &&
        CustomColorIndexOf(state.Color) < Objects.TextColors.Count()) {
        const TSGTextColor &pair = Objects.TextColors.Items(CustomColorIndexOf(state.Color));
        SelectedColor = kCustomColorKind;
        CustomForeColor = pair.ForeColor;
        CustomBackColor = pair.BackColor;
    } else if (!IsCustomColorCode(state.Color)) {
        SelectedColor = ObjectIndexOf(state.Color);
    }
}

// Moves the caret for undo and redo without SetSelection, which would record a new step while old
// ones are being walked.
void TSGEdit::MoveBy(qsizetype hardItems)
{
    m_caret = hardItems >= 0 ? AfterHardItems(Text, m_caret, hardItems)
                             : BeforeHardItems(Text, m_caret, -hardItems);
}

// Expects the text and caret as the step left them, which holds as long as later steps have been
// reversed before.
void TSGEdit::Reverse(const TSGOperation &op)
{
    switch (op.Kind) {
    case okInsert: {
        const qsizetype count = IsCharacterCode(op.Code) ? op.Text.size() : 1;
        const qsizetype from = BeforeHardItems(Text, m_caret, count);
        m_caret = DeleteRange(from, m_caret);
        m_anchor = 0;
        break;
    }
    case okOverwrite: {
        std::vector<TItemCode> items;
        for (QChar c : op.Text)
            items.push_back(TItemCode(c.unicode()));
        m_caret = InsertRun(m_caret, items, ObjectCode(icFont, op.Font), icColor | op.Color).Start;
        m_anchor = 0;
        break;
    }
    case okFormat:
    case okDeleteSelection: {
        if (op.Saved.empty()) {
            WriteLineEndFont(op.FontAtCaret);
            break;
        }
        // For a format step the selection still covers the restyled items, which make way for the
        // saved ones. After a deletion the anchor is 0, so nothing is removed here.
        if (HasSelection())
            m_caret = DeleteRange(SelectionStart(), SelectionEnd());
        const TRange range = RestoreContent(op.Saved);
        // Backspace had the caret behind its item, DeleteForward in front of it; neither had a
        // selection to bring back.
        if (op.Flags & ofSingleItem) {
            m_anchor = 0;
            m_caret = (op.Flags & ofBackwards) ? range.End : range.Start;
        } else {
            const bool atStart = op.Flags & ofCaretAtStart;
            m_anchor = atStart ? range.End : range.Start;
            m_caret = atStart ? range.Start : range.End;
        }
        break;
    }
    case okCaret:
        MoveBy(-op.Distance);
        m_anchor = op.OldAnchor;
        break;
    case okParaFormat:
        WriteParaFormat(ParagraphStart(m_caret), op.OldFormat);
        break;
    case okPageSettings:
        Layout.SetPageSettings(op.OldPage);
        break;
    case okPaste: {
        const qsizetype count = std::count_if(op.Saved.begin() + 2, op.Saved.end(), IsHardItem);
        m_caret = DeleteRange(BeforeHardItems(Text, m_caret, count), m_caret);
        m_anchor = 0;
        break;
    }
    }
}

void TSGEdit::Replay(const TSGOperation &op)
{
    switch (op.Kind) {
    case okInsert: {
        const TItemCode font = ObjectCode(icFont, op.Font);
        const TItemCode color = icColor | op.Color;
        if (IsCharacterCode(op.Code)) {
            std::vector<TItemCode> items;
            for (QChar c : op.Text)
                items.push_back(TItemCode(c.unicode()));
            m_caret = InsertRun(m_caret, items, font, color).End;
        } else {
            InsertItem(op.Code, font, color);
        }
        m_anchor = 0;
        break;
    }
    case okOverwrite:
        for (qsizetype i = 0; i < op.Text.size(); ++i)
            RemoveNextItem();
        break;
    case okFormat:
        if (op.Saved.empty())
            WriteLineEndFont(op.Font);
        else
            ApplyFormat(op.Flags, ObjectCode(icFont, op.Font), icColor | op.Color);
        break;
    case okDeleteSelection:
        if (op.Flags & ofSingleItem) {
            const qsizetype from =
                (op.Flags & ofBackwards) ? BeforeHardItems(Text, m_caret, 1) : m_caret;
            const qsizetype to =
                (op.Flags & ofBackwards) ? m_caret : AfterHardItems(Text, m_caret, 1);
            m_caret = DeleteRange(from, to);
        } else {
            m_caret = DeleteRange(SelectionStart(), SelectionEnd());
        }
        m_anchor = 0;
        break;
    case okCaret:
        MoveBy(op.Distance);
        m_anchor = op.Anchor;
        break;
    case okParaFormat:
        WriteParaFormat(ParagraphStart(m_caret), op.NewFormat);
        break;
    case okPageSettings:
        Layout.SetPageSettings(op.NewPage);
        break;
    case okPaste:
        m_caret = InsertRun(m_caret, std::vector<TItemCode>(op.Saved.begin() + 2, op.Saved.end()),
                            op.Saved[0], op.Saved[1])
                      .End;
        m_anchor = 0;
        break;
    }
}

void TSGEdit::Undo()
{
    StepGroup(true);
}

void TSGEdit::Redo()
{
    StepGroup(false);
}

// Undo and redo take a whole group of steps and keep the style chosen for typing.
void TSGEdit::StepGroup(bool undo)
{
    const TSGFont font = SelectedFont;
    const int color = SelectedColor;
    const TColorValue fore = CustomForeColor;
    const TColorValue back = CustomBackColor;
    const auto nextGroup = [&] { return undo ? History.UndoGroup() : History.RedoGroup(); };
    const std::optional<uint8_t> group = nextGroup();
    if (!group)
        return;
    // Takes steps while the next one has the group of the first, so an overwrite's removal and
    // insertion go together. At the end of the history nextGroup is empty, which differs from
    // group and ends the loop.
    while (nextGroup() == group) {
        const std::optional<TSGOperation> op = undo ? History.TakeUndo() : History.TakeRedo();
        if (!op)
            break;
        if (undo)
            Reverse(*op);
        else
            Replay(*op);
    }
    SelectedFont = font;
    SelectedColor = color;
    CustomForeColor = fore;
    CustomBackColor = back;
    // Reverse and Replay work on the codes alone, so one layout after the whole group is enough.
    Changed();
}

void TSGEdit::Clear()
{
    Text.Clear();
    Objects.Fonts.Clear();
    Objects.Fonts.NewItem();
    m_caret = 1;
    m_anchor = 0;
    // The recorded steps belong to the text that is gone.
    History.Clear();
    Changed();
}

void TSGEdit::ClearHistory()
{
    History.Clear();
    Modified = false;
}

QString TSGEdit::PlainText(qsizetype from, qsizetype to) const
{
    QString text;
    // Font and colour switches, pictures and fields give no text; the code at to is left out.
    for (qsizetype p = from; p < to; ++p) {
        const TItemCode code = Text.At(p);
        if (IsCharacterCode(code))
            text += QChar(CharacterOf(code));
        else if (code == icParagraph || code == icPageBreak)
            text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace sg
