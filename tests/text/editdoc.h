#pragma once

#include "fakeglyphs.h"

#include "text/sgedit.h"

#include <QString>
#include <QStringList>

// An editor on the fake glyphs with its history in memory, and the text written out for
// comparing. Font 0 is "SG Pixel" at 12.
struct TEditDoc {
    TFakeGlyphProvider glyphs;
    sg::TSGEdit edit{glyphs, sg::MakeMemoryHistoryStore()};

    TEditDoc()
    {
        edit.Objects.Fonts.Items(0).Name = QStringLiteral("SG Pixel");
        edit.Objects.Fonts.Items(0).Size = 12;
        edit.SelectedFont = edit.Objects.Fonts.Items(0);
    }

    // The codes as written: "^n" font switch, "~n" colour switch, "{pn}" paragraph format,
    // "|" paragraph break, "/" page break, "\t" tab, "#" picture, "@" live field.
    QString Codes() const
    {
        using namespace sg;
        QString out;
        for (qsizetype p = 1; p <= edit.Text.Length(); ++p) {
            const TItemCode c = edit.Text.At(p);
            if (IsCharacterCode(c))
                out += QChar(CharacterOf(c));
            else if (c == icParagraph)
                out += u'|';
            else if (c == icPageBreak)
                out += u'/';
            else if (c == icTab)
                out += u'\t';
            else if (FamilyOf(c) == icFont)
                out += QStringLiteral("^%1").arg(ObjectIndexOf(c));
            else if (FamilyOf(c) == icColor)
                out += QStringLiteral("~%1").arg(ObjectIndexOf(c));
            else if (FamilyOf(c) == icParaFormat)
                out += QStringLiteral("{p%1}").arg(ObjectIndexOf(c));
            else if (FamilyOf(c) == icBitmap)
                out += u'#';
            else
                out += u'@';
        }
        return out;
    }

    // What the text looks like: its hard items, with "{font,colour}" wherever the look
    // changes (the text starts in font 0, colour 0), whatever switches make it so.
    QString Look() const
    {
        using namespace sg;
        QString out;
        int font = 0, color = 0, shownFont = 0, shownColor = 0;
        for (qsizetype p = 1; p <= edit.Text.Length(); ++p) {
            const TItemCode c = edit.Text.At(p);
            if (!IsCharacterCode(c) && FamilyOf(c) == icFont) {
                font = ObjectIndexOf(c);
                continue;
            }
            if (!IsCharacterCode(c) && FamilyOf(c) == icColor) {
                color = ObjectIndexOf(c);
                continue;
            }
            if (!IsHardItem(c))
                continue;
            if (font != shownFont || color != shownColor)
                out += QStringLiteral("{%1,%2}").arg(font).arg(color);
            shownFont = font;
            shownColor = color;
            out += IsCharacterCode(c) ? QChar(CharacterOf(c)) : c == icParagraph ? u'|' : u'*';
        }
        return out;
    }

    // Runs a script of steps separated by spaces: t:text type ("_" types a space), c:n colour kind,
    // L/R caret left/right, S:n extend the selection by n items (negative: left), H/E start/end of
    // text, B bold, P paragraph break, O overwrite on, tab (Tab at a line start), bs Backspace, del
    // Delete, u undo, r redo, W:n page width n.
    void Run(const QString &script)
    {
        const QStringList steps = script.split(u' ');
        for (const QString &s : steps) {
            if (s.startsWith(QStringLiteral("t:"))) {
                edit.TypeText(s.mid(2).replace(u'_', u' '));
            } else if (s.startsWith(QStringLiteral("c:"))) {
                edit.SetColorOfSelection(s.mid(2).toInt(), 0, 0);
            } else if (s.startsWith(QStringLiteral("S:"))) {
                edit.MoveCaret(s.mid(2).toInt(), true);
            } else if (s.startsWith(QStringLiteral("W:"))) {
                sg::TSGPageSettings settings = edit.Layout.PageSettings();
                settings.PageWidth = s.mid(2).toInt();
                edit.SetPageSettings(settings);
            } else if (s == u"L" || s == u"R") {
                edit.MoveCaret(s == u"L" ? -1 : 1, false);
            } else if (s == u"H" || s == u"E") {
                edit.SetCaret(s == u"H" ? 1 : edit.Text.Length() + 1, false);
            } else if (s == u"B") {
                edit.ApplyStyleToggle(sg::TSGFont::fsBold);
            } else if (s == u"P") {
                edit.TypeItem(sg::icParagraph);
            } else if (s == u"O") {
                edit.Overwrite = true;
            } else if (s == QStringLiteral("tab")) {
                if (!edit.AtLineStart() || !edit.Indent(true))
                    edit.TypeItem(sg::icTab);
            } else if (s == QStringLiteral("bs")) {
                edit.Backspace();
            } else if (s == QStringLiteral("del")) {
                edit.DeleteForward();
            } else if (s == u"u") {
                edit.Undo();
            } else if (s == u"r") {
                edit.Redo();
            } else if (!s.isEmpty()) {
                qFatal("unknown step %s", qPrintable(s));
            }
        }
    }
};
