/*
 * Streams the page record in a fixed layout and copies its fields to and from the page settings.
 * Writer and reader list the fields separately, so a change to one must be matched in the other.
 * The reader also uses the writer, to build the defaults that fill in for a short record.
 */
#include "text/sgtpagerecord.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"

#include <algorithm>

namespace sg {

// Gives 60 bytes: eight 32-bit fields, four bytes for the alignments and their padding, then six
// more 32-bit fields.
void WritePageRecord(TByteWriter &stream, const TSGPageRecord &record)
{
    stream.i32(record.PageWidth);
    stream.i32(record.PageHeight);
    stream.i32(record.MarginLeft);
    stream.i32(record.MarginRight);
    stream.i32(record.MarginTop);
    stream.i32(record.MarginBottom);
    stream.u32(record.BkgndColor);
    stream.u32(record.TextColor);
    stream.u8(record.HorzAlign);
    stream.u8(record.VertAlign);
    // Pads the two alignment bytes to four, so CharSpace starts at offset 36.
    stream.zeros(2);
    stream.i32(record.CharSpace);
    stream.i32(record.LineSpace);
    stream.u32(record.WordWrap ? 1 : 0);
    stream.i32(record.TabSize);
    stream.i32(record.OffsetX);
    stream.i32(record.OffsetY);
}

TSGPageRecord ReadPageRecord(TByteReader &chunk)
{
    // A short record overwrites only the first bytes of the preset one, even in the middle of
    // a field.
    QByteArray image;
    TByteWriter preset(image);
    WritePageRecord(preset, TSGPageRecord());
    // A chunk of 6 bytes replaces PageWidth and the first two bytes of PageHeight, and all else
    // keeps its default. Bytes beyond kPageRecordSize are ignored.
    const QByteArrayView stored = chunk.bytes(std::min(chunk.remaining(), kPageRecordSize));
    std::copy(stored.begin(), stored.end(), image.begin());

    TByteReader in(image);
    TSGPageRecord record;
    record.PageWidth = in.i32();
    record.PageHeight = in.i32();
    record.MarginLeft = in.i32();
    record.MarginRight = in.i32();
    record.MarginTop = in.i32();
    record.MarginBottom = in.i32();
    record.BkgndColor = in.u32();
    record.TextColor = in.u32();
    record.HorzAlign = in.u8();
    record.VertAlign = in.u8();
    in.skip(2);
    record.CharSpace = in.i32();
    record.LineSpace = in.i32();
    // Only bit 0 counts: a stored 3 reads as true, a stored 2 as false.
    record.WordWrap = (in.u32() & 1) != 0;
    record.TabSize = in.i32();
    record.OffsetX = in.i32();
    record.OffsetY = in.i32();
    return record;
}

// The text colour comes from the caller because the settings have no such field.
TSGPageRecord PageRecordOf(const TSGPageSettings &settings, uint32_t textColor)
{
    TSGPageRecord record;
    record.PageWidth = settings.PageWidth;
    record.PageHeight = settings.PageHeight;
    record.MarginLeft = settings.MarginLeft;
    record.MarginRight = settings.MarginRight;
    record.MarginTop = settings.MarginTop;
    record.MarginBottom = settings.MarginBottom;
    record.BkgndColor = settings.BkgndColor;
    record.TextColor = textColor;
    record.HorzAlign = settings.HorzAlign;
    record.VertAlign = settings.VertAlign;
    record.CharSpace = settings.CharSpace;
    record.LineSpace = settings.LineSpace;
    record.WordWrap = settings.WordWrap;
    record.TabSize = settings.TabSize;
    record.OffsetX = settings.OffsetX;
    record.OffsetY = settings.OffsetY;
    return record;
}

// Drops TextColor, so a caller that needs it must take it from the record.
TSGPageSettings PageSettingsOf(const TSGPageRecord &record)
{
    TSGPageSettings settings;
    settings.PageWidth = record.PageWidth;
    settings.PageHeight = record.PageHeight;
    settings.MarginLeft = record.MarginLeft;
    settings.MarginRight = record.MarginRight;
    settings.MarginTop = record.MarginTop;
    settings.MarginBottom = record.MarginBottom;
    settings.BkgndColor = record.BkgndColor;
    settings.HorzAlign = record.HorzAlign;
    settings.VertAlign = record.VertAlign;
    settings.CharSpace = record.CharSpace;
    settings.LineSpace = record.LineSpace;
    settings.WordWrap = record.WordWrap;
    settings.TabSize = record.TabSize;
    settings.OffsetX = record.OffsetX;
    settings.OffsetY = record.OffsetY;
    return settings;
}

} // namespace sg
