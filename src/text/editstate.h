#pragma once

#include "text/itemcodes.h"

#include <QtGlobal>

namespace sg {

class TSGItemBuffer;
class TSGTextSource;

// The font and colour switches that apply to the next hard item at a position.
struct TSGEditState {
    TItemCode Font = icFont;   // icFont | index
    TItemCode Color = icColor; // icColor | kind, or a custom pair
    bool operator==(const TSGEditState &) const = default;
};

// The switch of family (icFont or icColor) last written before position; the family's entry 0
// when there is none.
TItemCode SwitchBefore(const TSGTextSource &text, qsizetype position, TItemCode family);
// The position of the next hard item at or after position (Length() + 1 when none).
qsizetype NextHardItem(const TSGTextSource &text, qsizetype position);
// The state in effect at position: the switches that apply to the next hard item.
TSGEditState StateAt(const TSGTextSource &text, qsizetype position);

// Keeps the switches of a code's family tidy in the run of soft codes around position (the
// codes between two hard items): only the last switch of the family stays, and not even that
// when it repeats what is in effect before the run. Returns where position moved to.
qsizetype TidySwitches(TSGItemBuffer &buffer, qsizetype position, TItemCode family);

// Moving over hard items: the position after the count-th hard item from position on, and
// the position of the count-th hard item before position (the text's ends stop both).
qsizetype AfterHardItems(const TSGTextSource &text, qsizetype position, qsizetype count);
qsizetype BeforeHardItems(const TSGTextSource &text, qsizetype position, qsizetype count);
qsizetype CountHardItems(const TSGTextSource &text, qsizetype from, qsizetype to);

} // namespace sg
