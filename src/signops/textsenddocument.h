#pragma once

#include "shell/senddocument.h"

#include <functional>

namespace sg {

class TSGEdit;

// Page files are named by four digits.
inline constexpr int kMaxSentTextPages = 10000;

// A text message sent on its own: one page file "PPPP.emb" per laid-out page, stamped with
// the time of the send, then the one-task schedule "autorun.rdf" that plays them. The pages
// are built on the user-interface thread, where the editor and its fonts live, and
// compressed on the job's thread. The owner keeps the sent flag.
class TTextSendDocument : public TSendDocument {
public:
    TTextSendDocument(TSGEdit &edit, std::function<bool()> isSent, std::function<void()> markSent);

    // A text of more than kMaxSentTextPages pages is refused (sg::Exception).
    TFiles FilesToSend(EScope scope, const TUiCall &onUiThread) override;
    void MarkSent() override;

private:
    TSGEdit &m_edit;
    std::function<bool()> m_isSent;
    std::function<void()> m_markSent;
};

} // namespace sg
