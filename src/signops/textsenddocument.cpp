#include "signops/textsenddocument.h"

#include "base/errors.h"
#include "text/colortype.h"
#include "text/embfile.h"
#include "text/embpagebuilder.h"
#include "text/sgedit.h"
#include "text/textautorun.h"

#include <vector>

namespace sg {

TTextSendDocument::TTextSendDocument(TSGEdit &edit, std::function<bool()> isSent,
                                     std::function<void()> markSent)
    : m_edit(edit), m_isSent(std::move(isSent)), m_markSent(std::move(markSent))
{
}

TSendDocument::TFiles TTextSendDocument::FilesToSend(EScope scope, const TUiCall &onUiThread)
{
    bool unchanged = false;
    std::vector<TEmbPage> pages;
    int colorType = kFallbackColorType;
    int width = 0;
    int height = 0;
    onUiThread([&] {
        unchanged = scope == EScope::Changed && m_isSent && m_isSent();
        if (unchanged)
            return;
        const int count = m_edit.Layout.PageCount();
        if (count > kMaxSentTextPages)
            throw Exception(QStringLiteral("A text of more than %1 pages cannot be sent.")
                                .arg(kMaxSentTextPages));
        colorType = SignColorType();
        width = m_edit.Layout.PageSettings().PageWidth;
        height = m_edit.Layout.PageSettings().PageHeight;
        pages.reserve(size_t(count));
        for (int page = 0; page < count; ++page)
            pages.push_back(BuildEmbPage(m_edit, page));
    });
    if (unchanged)
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    TFiles files;
    files.IncludesSchedule = true;
    for (size_t page = 0; page < pages.size(); ++page)
        files.Files.append({PageFileName(int(page)), EmbFileBytes(pages[page], colorType), now});
    files.Files.append(
        {QStringLiteral("autorun.rdf"), BuildTextSchedule(int(pages.size()), width, height), now});
    return files;
}

void TTextSendDocument::MarkSent()
{
    if (m_markSent)
        m_markSent();
}

} // namespace sg
