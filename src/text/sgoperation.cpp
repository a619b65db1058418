/*
 * Turns undo steps into compact records and back, and decides when two steps become one. Write and
 * Read share a header of group, kind, caret font and flags, and the kind then selects which fields
 * follow. Both must therefore change together, branch by branch and in the same order. Merge works
 * on decoded steps: it updates the earlier one in place, and its result tells the history whether
 * to rewrite, drop or keep it.
 */
#include "text/sgoperation.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

namespace sg {

namespace {

constexpr qsizetype kMaxSavedCodes = 1 << 28;

// Fifteen 32-bit values, 60 bytes in all, in the order ReadPage takes them; the narrower fields
// are widened so that each has the same size.
void WritePage(TByteWriter &out, const TSGPageSettings &s)
{
    for (int32_t v :
         {s.PageWidth, s.PageHeight, s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom,
          int32_t(s.BkgndColor), int32_t(s.HorzAlign), int32_t(s.VertAlign), s.CharSpace,
          s.LineSpace, int32_t(s.WordWrap), s.TabSize, s.OffsetX, s.OffsetY})
        out.i32(v);
}

TSGPageSettings ReadPage(TByteReader &in)
{
    TSGPageSettings s;
    s.PageWidth = in.i32();
    s.PageHeight = in.i32();
    s.MarginLeft = in.i32();
    s.MarginRight = in.i32();
    s.MarginTop = in.i32();
    s.MarginBottom = in.i32();
    s.BkgndColor = TColorValue(in.u32());
    s.HorzAlign = uint8_t(in.u32());
    s.VertAlign = uint8_t(in.u32());
    s.CharSpace = in.i32();
    s.LineSpace = in.i32();
    s.WordWrap = in.u32() != 0;
    s.TabSize = in.i32();
    s.OffsetX = in.i32();
    s.OffsetY = in.i32();
    return s;
}

// The count is in UTF-16 units, so a character outside the basic plane counts as two.
void WriteText(TByteWriter &out, const QString &text)
{
    out.u32(uint32_t(text.size()));
    for (QChar c : text)
        out.u16(c.unicode());
}

QString ReadText(TByteReader &in)
{
    // The count is checked against the limit and at two bytes a unit before the string is
    // allocated.
    const qsizetype count = in.checkedCount(in.u32(), kMaxSavedCodes, 2);
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(in.u16());
    return text;
}

// Low half first, then high; going through uint64_t keeps the bits of a negative value, so -1 is
// written as two words of 0xFFFFFFFF.
void WriteI64(TByteWriter &out, int64_t v)
{
    out.u32(uint32_t(uint64_t(v)));
    out.u32(uint32_t(uint64_t(v) >> 32));
}

int64_t ReadI64(TByteReader &in)
{
    // The low half is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    const uint64_t low = in.u32();
    return int64_t(low | uint64_t(in.u32()) << 32);
}

bool CarriesCharacters(const TSGOperation &op)
{
    return IsCharacterCode(op.Code);
}

} // namespace

QByteArray TSGOperation::Write() const
{
    QByteArray record;
    TByteWriter out(record);
    out.u8(Group);
    out.u8(Kind);
    out.i32(FontAtCaret);
    out.u32(Flags);
    switch (Kind) {
    case okInsert:
    case okOverwrite:
        out.u32(Code);
        // Code is written first because Read needs it to know whether font, colour and text
        // follow. Inserting "abc" takes 10 header bytes, 4 for the code, 4 for font and colour, 4
        // for the count and 6 for the text: 28.
        if (CarriesCharacters(*this)) {
            out.u16(Font);
            out.u16(Color);
            WriteText(out, Text);
        }
        break;
    case okCaret:
        out.i32(Distance);
        WriteI64(out, Anchor);
        WriteI64(out, OldAnchor);
        break;
    case okParaFormat:
        WriteI64(out, Paragraph);
        out.u16(OldFormat);
        out.u16(NewFormat);
        break;
    case okPageSettings:
        WritePage(out, OldPage);
        WritePage(out, NewPage);
        break;
    // Formatting, pasting and deleting a selection all store the saved codes. Only formatting adds
    // a font or colour, each present just when its flag is set, so Flags has to come earlier in
    // the record.
    default:
        out.u32(uint32_t(Saved.size()));
        for (TItemCode code : Saved)
            out.u32(code);
        if (Kind == okFormat) {
            if (Flags & ofFont)
                out.u16(Font);
            if (Flags & ofColor)
                out.u16(Color);
        }
        break;
    }
    return record;
}

TSGOperation TSGOperation::Read(QByteArrayView record)
{
    TByteReader in(record, QStringLiteral("The undo history cannot be read."));
    // Fields the kind does not store keep their defaults, so a step survives the round trip
    // unchanged only if its unused fields were left at theirs.
    TSGOperation op;
    op.Group = in.u8();
    op.Kind = in.u8();
    op.FontAtCaret = in.i32();
    op.Flags = in.u32();
    switch (op.Kind) {
    case okInsert:
    case okOverwrite:
        op.Code = in.u32();
        if (CarriesCharacters(op)) {
            op.Font = in.u16();
            op.Color = in.u16();
            op.Text = ReadText(in);
        }
        break;
    case okCaret:
        op.Distance = in.i32();
        op.Anchor = ReadI64(in);
        op.OldAnchor = ReadI64(in);
        break;
    case okParaFormat:
        op.Paragraph = ReadI64(in);
        op.OldFormat = in.u16();
        op.NewFormat = in.u16();
        break;
    case okPageSettings:
        op.OldPage = ReadPage(in);
        op.NewPage = ReadPage(in);
        break;
    default: {
        const qsizetype count = in.checkedCount(in.u32(), kMaxSavedCodes, 4);
        op.Saved.resize(size_t(count));
        for (TItemCode &code : op.Saved)
            code = in.u32();
        if (op.Kind == okFormat) {
            if (op.Flags & ofFont)
                op.Font = in.u16();
            if (op.Flags & ofColor)
                op.Color = in.u16();
        }
        break;
    }
    }
    return op;
}

// The earlier step keeps its "before" values and takes over the newer "after" values, so that one
// undo goes back past both. After Cancelled it has been altered too, and the caller is expected to
// discard it.
TMergeResult Merge(TSGOperation &earlier, const TSGOperation &newer)
{
    if (earlier.Group != newer.Group || earlier.Kind != newer.Kind)
        return TMergeResult::Separate;
    switch (newer.Kind) {
    case okInsert:
    case okOverwrite:
        // A run of characters shares one font and colour in its record, so a change of either
        // starts a new step, as does an item that is not a character.
        if (!CarriesCharacters(earlier) || !CarriesCharacters(newer) ||
            earlier.Font != newer.Font || earlier.Color != newer.Color)
            return TMergeResult::Separate;
        earlier.Text += newer.Text;
        return TMergeResult::Merged;
    case okFormat:
        if (newer.Flags & ofFont)
            earlier.Font = newer.Font;
        if (newer.Flags & ofColor)
            earlier.Color = newer.Color;
        // Flags add up: a font change followed by a colour change becomes one step carrying both,
        // while a second font simply replaces the first. Saved stays as the earlier step had it.
        earlier.Flags |= newer.Flags;
        return TMergeResult::Merged;
    case okCaret:
        // Distances are signed and add up: 3 followed by -3 gives 0, which cancels only if the
        // anchor is also back at OldAnchor. A move that alters just the selection is therefore
        // kept.
        earlier.Distance += newer.Distance;
        earlier.Anchor = newer.Anchor;
        return earlier.Distance == 0 && earlier.Anchor == earlier.OldAnchor
                   ? TMergeResult::Cancelled
                   : TMergeResult::Merged;
    case okParaFormat:
        // Steps on different paragraphs stay apart: one record restores one paragraph.
        if (earlier.Paragraph != newer.Paragraph)
            return TMergeResult::Separate;
        // Format 2 to 5 followed by 5 to 2 leaves old and new both at 2, so the pair is dropped.
        earlier.NewFormat = newer.NewFormat;
        return earlier.OldFormat == earlier.NewFormat ? TMergeResult::Cancelled
                                                      : TMergeResult::Merged;
    case okPageSettings:
        earlier.NewPage = newer.NewPage;
        return earlier.NewPage == earlier.OldPage ? TMergeResult::Cancelled : TMergeResult::Merged;
    // Pastes and selection deletions stand alone, since each has its own saved codes.
    default:
        return TMergeResult::Separate;
    }
}

} // namespace sg
