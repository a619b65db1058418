#pragma once

#include "text/documentobjects.h"
#include "text/editstate.h"
#include "text/itembuffer.h"
#include "text/sghistory.h"
#include "text/textlayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <memory>

namespace sg {

class TGlyphProvider;

// The editing model of the text editor control: the text, its objects, its layout, the
// caret and selection, what the next typed text looks like, and the undo history. Every
// change lays the text out again. The control around it turns keys, mouse and clipboard
// into these calls.
class TSGEdit {
public:
    explicit TSGEdit(TGlyphProvider &glyphs,
                     std::unique_ptr<THistoryStore> historyStore = MakeFileHistoryStore());
    TSGEdit(const TSGEdit &) = delete;
    TSGEdit &operator=(const TSGEdit &) = delete;

    TSGItemBuffer Text;
    TSGDocumentObjects Objects;
    TSGTextLayout Layout;
    TSGHistory History;

    // What the next typed text gets: a font, and a colour kind (0..32; for the custom kind
    // the pair CustomForeColor, CustomBackColor).
    TSGFont SelectedFont;
    int SelectedColor = 0;
    TColorValue CustomForeColor = 0x0000FF;
    TColorValue CustomBackColor = 0;
    bool Overwrite = false;
    bool Modified = false;
    // The version of the document file last opened (a new text is of this program's version);
    // the text is saved in it.
    int32_t DocumentVersion = kModelVersion;

    qsizetype Caret() const { return m_caret; }
    qsizetype Anchor() const { return m_anchor; } // 0: no selection
    bool HasSelection() const { return m_anchor != 0 && m_anchor != m_caret; }
    qsizetype SelectionStart() const;
    qsizetype SelectionEnd() const;

    // Caret moves (each an undo step). Without extend the selection is dropped; with it the
    // selection runs from the anchor (the caret, when there was none) to the new caret.
    void MoveCaret(qsizetype hardItems, bool extend);
    void SetCaret(qsizetype position, bool extend);
    void SetSelection(qsizetype anchor, qsizetype caret);
    void SelectAll();
    // The caret is at the first position of a laid-out line.
    bool AtLineStart() const;

    void TypeItem(TItemCode code);
    void TypeText(QStringView text);
    void Backspace();
    void DeleteForward();
    // Pasted plain text (PlainTextItems): typed as one step, replacing the selection.
    void PastePlainText(QStringView text);

    void SetFontOfSelection(const TSGFont &font);
    void SetColorOfSelection(int kind, TColorValue fore, TColorValue back);
    void ApplyStyleToggle(uint8_t style);

    void SetParaFormat(const TSGParaFormat &format);
    // At a line's first position: more (less) indent; false when nothing changed.
    bool Indent(bool tab);
    bool Outdent();
    // Refused (sg::Exception) when the settings are out of bounds.
    void SetPageSettings(const TSGPageSettings &settings);

    void InsertPicture(QImage picture);
    void InsertTimeField(const TSGTimeFormat &format);
    void InsertSensorField(const TSGTempFormat &format);
    void InsertCounter(const TSGDecounter &counter);

    bool CanUndo() const { return History.CanUndo(); }
    bool CanRedo() const { return History.CanRedo(); }
    void Undo();
    void Redo();

    // Empties the text and its history, and keeps one default font.
    void Clear();
    void ClearHistory();

    // Characters, with CR LF for each paragraph or page break.
    QString PlainText(qsizetype from, qsizetype to) const;

    // The document file of the codes between two positions: a selection, or the whole text
    // (1 to Text.Length() + 1).
    QByteArray SaveToStream(qsizetype from, qsizetype to) const;
    // Pastes a document file at the caret, in place of the selection, as one undo step; with
    // withPage its page settings are taken too. The document's background picture stays. A
    // refused input (sg::Exception with its message) changes nothing.
    void LoadFromStream(QByteArrayView bytes, bool withPage);
    // Saves the whole text atomically and clears Modified.
    void SaveToFile(const QString &path);
    // Replaces the document with the file: its text, objects, page settings and background
    // picture; the caret at the start, no history, not modified. A file that cannot be read
    // or is refused (sg::Exception with its message) leaves the document as it was.
    void LoadFromFile(const QString &path);

private:
    struct TRange {
        qsizetype Start;
        qsizetype End;
    };

    TItemCode SelectedFontCode();
    TItemCode SelectedColorCode();
    TRange InsertRun(qsizetype position, const std::vector<TItemCode> &items, TItemCode font,
                     TItemCode color);
    qsizetype DeleteRange(qsizetype from, qsizetype to);
    std::vector<TItemCode> SavedContent(qsizetype from, qsizetype to) const;
    TRange RestoreContent(const std::vector<TItemCode> &saved);
    void DeleteSelection(uint8_t group, uint32_t flags);
    void RemoveNextItem();
    void InsertItem(TItemCode code, TItemCode font, TItemCode color);
    TRange ApplySwitch(qsizetype from, qsizetype to, TItemCode code);
    void WriteLineEndFont(int font);
    void ApplyFormat(uint32_t flags, TItemCode font, TItemCode color);

    qsizetype ParagraphStart(qsizetype position) const;
    qsizetype ParaFormatCodeAt(qsizetype paragraphStart) const; // 0 when none
    int ParaFormatInEffect(qsizetype paragraphStart) const;
    void WriteParaFormat(qsizetype paragraphStart, int index);
    void ShiftSelection(qsizetype from, qsizetype by);
    const TSGLineInfo *CaretLine() const;

    void MoveBy(qsizetype hardItems);
    void Reverse(const TSGOperation &op);
    void Replay(const TSGOperation &op);
    void StepGroup(bool undo);
    void UpdateCaretState();
    void Changed();
    void InsertDocumentCodes(std::vector<TItemCode> codes);

    qsizetype m_caret = 1;
    qsizetype m_anchor = 0;
};

} // namespace sg
