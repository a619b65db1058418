#pragma once

#include "text/documentobjects.h"
#include "text/textlayout.h"
#include "text/textsource.h"

#include <QStringList>

// A document with its text, objects and layout engine, for layout tests. Font 0 is "SG Pixel"
// at size 12 (on the fake provider: 12 + 4 = 16 pixels high).
template <class Provider> struct TLayoutDoc {
    static constexpr double kInstant = 45000.5; // 15 March 2023, 12:00

    sg::TSGItemText text;
    sg::TSGDocumentObjects objects;
    Provider glyphs;
    sg::TSGTextLayout layout{text, objects, glyphs};

    TLayoutDoc()
    {
        objects.Fonts.Items(0).Name = QStringLiteral("SG Pixel");
        objects.Fonts.Items(0).Size = 12;
        layout.Clock = [] { return kInstant; };
    }

    int AddFont(const QString &name, int size)
    {
        sg::TSGFont font;
        font.Name = name;
        font.Size = size;
        return objects.Fonts.Intern(font);
    }
    void Settings(const std::function<void(sg::TSGPageSettings &)> &change)
    {
        sg::TSGPageSettings s = layout.PageSettings();
        change(s);
        layout.SetPageSettings(s);
    }

    const sg::TSGPageInfo &Page(int page) const { return layout.TextInfo().Pages.at(size_t(page)); }
    const sg::TSGLineInfo &Line(int page, int line) const
    {
        return Page(page).Lines.at(size_t(line));
    }
    std::vector<sg::TSGPlacedItem> Placed(int page, int line) const
    {
        return layout.PlaceLine(Line(page, line), layout.TextArea(sg::kPaintPageImage, page));
    }

    // Appends codes: "|" paragraph break, "/" page break, "\t" tab, "#" picture 0, "@" time
    // field 0, "^n" font n, "~nn" colour kind nn; anything else is a character.
    void Append(const QString &markup)
    {
        using namespace sg;
        for (qsizetype i = 0; i < markup.size(); ++i) {
            const QChar c = markup[i];
            if (c == u'|') {
                text.Append(icParagraph);
            } else if (c == u'/') {
                text.Append(icPageBreak);
            } else if (c == u'\t') {
                text.Append(icTab);
            } else if (c == u'#') {
                text.Append(icBitmap);
            } else if (c == u'@') {
                text.Append(icTime);
            } else if (c == u'^') {
                text.Append(icFont + TItemCode(markup[++i].digitValue()));
            } else if (c == u'~') {
                text.Append(ColorKindCode(markup.mid(i + 1, 2).toInt()));
                i += 2;
            } else {
                text.Append(TItemCode(c.unicode()));
            }
        }
    }

    // The items of every line: characters as they are, "\t" a tab, "#" a picture, "@" a live
    // field, "|" a paragraph break, "/" a page break (the end of the text shows nothing);
    // pages are separated by an empty entry.
    QStringList Lines() const
    {
        QStringList out;
        const auto &pages = layout.TextInfo().Pages;
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0)
                out << QString();
            for (size_t l = 0; l < pages[p].Lines.size(); ++l) {
                QString line;
                for (const sg::TSGPlacedItem &item : Placed(int(p), int(l)))
                    line += symbolOf(item.Code);
                out << line;
            }
        }
        return out;
    }

    static QString symbolOf(sg::TItemCode code)
    {
        using namespace sg;
        if (IsCharacterCode(code))
            return QString(QChar(CharacterOf(code)));
        switch (FamilyOf(code)) {
        case icBitmap:
            return QStringLiteral("#");
        case icTime:
        case icTemperature:
        case icCounter:
            return QStringLiteral("@");
        default:
            break;
        }
        return code == icTab         ? QStringLiteral("\t")
               : code == icParagraph ? QStringLiteral("|")
               : code == icPageBreak ? QStringLiteral("/")
                                     : QString();
    }
};
