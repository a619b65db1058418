#pragma once

#include "text/itemcodes.h"
#include "text/pagesettings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace sg {

// Undo steps are taken back group by group.
enum TOperationGroup : uint8_t {
    ogTyping = 0, // typing and pasting
    ogDeleting = 1,
    ogFormatting = 2,
    ogCaret = 3,
    ogParagraph = 4,
    ogPage = 5,
};

enum TOperationKind : uint8_t {
    okInsert = 0,
    okOverwrite = 1, // an item removed by typing over it
    okFormat = 2,
    okCaret = 3,
    okParaFormat = 4,
    okPageSettings = 5,
    okPaste = 6,
    okDeleteSelection = 7,
};

enum TOperationFlag : uint32_t {
    ofFont = 1,
    ofColor = 2,
    ofSingleItem = 8, // one item deleted without a selection
    ofBackwards = 16, // that deletion was a Backspace
    ofCaretAtStart = 32,
};

// One undoable step. Which fields count depends on the kind; Saved holds the codes of the
// selection before the step (kinds 2 and 7) or of the pasted text (kind 6), led by the font
// and colour switches in effect at their start. Object indexes in codes stay valid for the
// document's life because object lists only grow.
struct TSGOperation {
    uint8_t Group = ogTyping;
    uint8_t Kind = okInsert;
    int32_t FontAtCaret = 0;
    uint32_t Flags = 0;
    TItemCode Code = icEnd; // kinds 0 and 1
    uint16_t Font = 0;      // font index
    uint16_t Color = 0;     // colour kind, or icCustomColor + pair index
    QString Text;           // kinds 0 and 1: characters inserted or removed
    int32_t Distance = 0;   // kind 3: hard items moved
    int64_t Anchor = 0;     // kind 3: anchor after the move (0: none)
    int64_t OldAnchor = 0;  // kind 3: anchor before it
    int64_t Paragraph = 0;  // kind 4: where the paragraph starts
    uint16_t OldFormat = 0; // kind 4
    uint16_t NewFormat = 0;
    TSGPageSettings OldPage; // kind 5
    TSGPageSettings NewPage;
    std::vector<TItemCode> Saved;

    bool operator==(const TSGOperation &) const = default;

    // The history file's record; Read refuses a short or malformed record with an error.
    QByteArray Write() const;
    static TSGOperation Read(QByteArrayView record);
};

enum class TMergeResult {
    Separate,  // record the newer step on its own
    Merged,    // earlier now holds both
    Cancelled, // together they change nothing: drop both
};

// Folds a newer step into the earlier one of the same group and kind where the two make one.
TMergeResult Merge(TSGOperation &earlier, const TSGOperation &newer);

} // namespace sg
