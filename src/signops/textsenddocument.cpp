/*
 * Turns the pages of a text editor into the files of one send: a file for each page, then the
 * schedule that plays them. Work alternates between two threads: the editor is read through
 * onUiThread, and the results are encoded on the calling thread. The sent flag is reached only
 * through the two callbacks given at construction, either of which may be empty.
 */
#include "signops/textsenddocument.h"

#include "base/errors.h"
#include "text/colortype.h"
#include "text/embfile.h"
#include "text/embpagebuilder.h"
#include "text/sgedit.h"
#include "text/textautorun.h"

namespace sg {

TTextSendDocument::TTextSendDocument(TSGEdit &edit, std::function<bool()> isSent,
                                     std::function<void()> markSent)
    : m_edit(edit), m_isSent(std::move(isSent)), m_markSent(std::move(markSent))
{
}

// One call on the user-interface thread per page, so that a cancel is seen between pages.
TSendDocument::TFiles TTextSendDocument::FilesToSend(EScope scope, const TUiCall &onUiThread)
{
    bool unchanged = false;
    int count = 0;
    int colorType = kFallbackColorType;
    int width = 0;
    int height = 0;
    // The locals are captured by reference and used right afterwards, so onUiThread must not
    // return before the call has run.
    onUiThread([&] {
        // Without an isSent callback the text counts as changed and is sent.
        unchanged = scope == EScope::Changed && m_isSent && m_isSent();
        count = m_edit.Layout.PageCount();
        colorType = SignColorType();
        width = m_edit.Layout.PageSettings().PageWidth;
        height = m_edit.Layout.PageSettings().PageHeight;
    });
    if (unchanged)
        return {};
    // Pages are numbered from 0, so 10000 pages take the names 0000 to 9999 and one more would
    // need a fifth digit.
    if (count > kMaxSentTextPages)
        throw Exception(
            QStringLiteral("A text of more than %1 pages cannot be sent.").arg(kMaxSentTextPages));
    // Taken once, so that all files of a send carry the same stamp.
    const QDateTime now = QDateTime::currentDateTime();
    TFiles files;
    files.IncludesSchedule = true;
    for (int page = 0; page < count; ++page) {
        TEmbPage built;
        onUiThread([&] { built = BuildEmbPage(m_edit, page); });
        files.Files.append({PageFileName(page), EmbFileBytes(built, colorType), now});
    }
    files.Files.append(
        {QStringLiteral("autorun.rdf"), BuildTextSchedule(count, width, height), now});
    return files;
}

void TTextSendDocument::MarkSent()
{
    if (m_markSent)
        m_markSent();
}

} // namespace sg
