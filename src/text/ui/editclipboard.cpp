/*
 * Fills a QMimeData from an editor's selection and applies one to the editor.
 */
#include "text/ui/editclipboard.h"

#include "text/sgedit.h"
#include "text/sgrichtext.h"

namespace sg {

std::unique_ptr<QMimeData> SelectionMimeData(TSGEdit &edit)
{
    auto data = std::make_unique<QMimeData>();
    // Without a selection the result is an empty object, not null.
    if (!edit.HasSelection())
        return data;
    data->setImageData(edit.Layout.SelectionImage());
    data->setData(SGRichTextMimeType(),
                  edit.SaveToStream(edit.SelectionStart(), edit.SelectionEnd()));
    QString text = edit.PlainText(edit.SelectionStart(), edit.SelectionEnd());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    data->setText(text);
    return data;
}

void PasteMimeData(TSGEdit &edit, const QMimeData &data)
{
    // Checked first, because data copied above carries plain text too, and taking that would lose
    // the formatting.
    if (data.hasFormat(SGRichTextMimeType()))
        edit.LoadFromStream(data.data(SGRichTextMimeType()), false);
    else if (data.hasText())
        edit.PastePlainText(data.text());
}

} // namespace sg
