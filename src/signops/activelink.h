#pragma once

#include <QMutex>

namespace sg {

class TCommunication;

// The link a job is using right now, so that cancelling the job from another thread can
// abort it at once. A cancel that came before the link was set reaches it when it is set.
class TActiveLink {
public:
    void Set(TCommunication *link, bool cancelled);
    void Abort();

private:
    QMutex m_mutex;
    TCommunication *m_link = nullptr;
    bool m_aborted = false;
};

// Sets the job's active link for one scope.
class TActiveLinkScope {
public:
    TActiveLinkScope(TActiveLink &active, TCommunication &link, bool cancelled);
    ~TActiveLinkScope();
    TActiveLinkScope(const TActiveLinkScope &) = delete;
    TActiveLinkScope &operator=(const TActiveLinkScope &) = delete;

private:
    TActiveLink &m_active;
};

} // namespace sg
