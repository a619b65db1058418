/*
 * Passes a cancel from one thread to the link that another thread is using. Set and Abort take the
 * same mutex, so the link cannot be cleared while Abort is calling it.
 */
#include "signops/activelink.h"

#include "link/communication.h"

namespace sg {

void TActiveLink::Set(TCommunication *link, bool cancelled)
{
    QMutexLocker lock(&m_mutex);
    m_link = link;
    if (cancelled)
        m_aborted = true;
    // m_aborted stays set once raised, so every link set after a cancel is aborted too.
    if (m_link && m_aborted)
        m_link->Abort();
}

void TActiveLink::Abort()
{
    QMutexLocker lock(&m_mutex);
    m_aborted = true;
    if (m_link)
        m_link->Abort();
}

TActiveLinkScope::TActiveLinkScope(TActiveLink &active, TCommunication &link, bool cancelled)
    : m_active(active)
{
    m_active.Set(&link, cancelled);
}

TActiveLinkScope::~TActiveLinkScope()
{
    m_active.Set(nullptr, false);
}

} // namespace sg
