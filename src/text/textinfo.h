#pragma once

#include "text/itemcodes.h"

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace sg {

// Flags of a laid-out line.
enum TLineFlag : uint16_t {
    lfParagraphEnd = 0x0001, // ends with a paragraph break (also page break and end of text)
    lfPageBreak = 0x0002,    // ends with a page break (also end of text)
    lfTextEnd = 0x0004,      // ends the text
    lfPageFull = 0x0008,     // the next line does not fit on this page
    lfForcedBreak = 0x0010,  // cut without a break opportunity, or word wrap is off
    lfFirstLine = 0x0400,    // first line of a paragraph
    lfLast = 0x0800,         // nothing follows on this page
};
// A line that ends the text.
inline constexpr uint16_t lfEndOfText = lfLast | lfTextEnd | lfPageBreak | lfParagraphEnd;

// What is in effect at a position of the text: where a line or a page starts or ends.
struct TSGLayoutState {
    qsizetype Position = 1;
    int Font = 0;  // index into the font list
    int Color = 0; // low 16 bits of the colour switch: a colour kind, or icCustomColor + pair
    int ParaFormat = 0;

    bool operator==(const TSGLayoutState &) const = default;
};

struct TSGLineInfo {
    TSGLayoutState Start; // the state at its first code; ParaFormat is the line's
    int Width = 0;        // advances incl. the paragraph indent, less the last item's C
    int Height = 0;       // Ascent + Descent
    int Ascent = 0;
    int Descent = 0;
    int ItemCount = 0; // printable items, and the code that ended the line
    int WordCount = 0;
    TItemCode LastCode = icSoftBreak; // the code that ended the line, or icSoftBreak
    uint16_t Flags = 0;
};

struct TSGPageInfo {
    TSGLayoutState Start; // where the page starts
    bool StartsParagraph = true;
    std::vector<TSGLineInfo> Lines;
    TSGLayoutState End; // where the next page starts
    bool EndStartsParagraph = true;
};

struct TSGTextInfo {
    std::vector<TSGPageInfo> Pages;
};

} // namespace sg
