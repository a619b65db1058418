/*
 * Passes one shared link from holder to holder. Acquire blocks until the slot is free, and the
 * lease's destructor calls Release, which frees or keeps the link and then wakes the waiters. One
 * mutex guards the link, the held flag and the holder tag, so AbortHeldBy can reach a link that
 * another thread is using.
 */
#include "link/currentlink.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/modemstate.h"

namespace sg {

TCurrentLink::TLease::TLease(TLease &&other) noexcept : m_slot(other.m_slot), m_link(other.m_link)
{
    // The emptied lease has no slot, so its destructor releases nothing and the slot is freed once
    // per Acquire.
    other.m_slot = nullptr;
    other.m_link = nullptr;
}

TCurrentLink::TLease::~TLease()
{
    if (m_slot)
        m_slot->Release(*this);
}

TCommunication &TCurrentLink::TLease::Set(std::unique_ptr<TCommunication> link)
{
    // Declared outside the locked block so that the previous link is destroyed after the mutex is
    // released.
    std::unique_ptr<TCommunication> old;
    {
        std::lock_guard lock(m_slot->m_mutex);
        old = std::move(m_slot->m_link);
        m_slot->m_link = std::move(link);
        m_link = m_slot->m_link.get();
    }
    return *m_link;
}

std::unique_ptr<TCommunication> TCurrentLink::TLease::Take()
{
    std::lock_guard lock(m_slot->m_mutex);
    m_link = nullptr;
    return std::move(m_slot->m_link);
}

TCurrentLink::~TCurrentLink() = default;

TCurrentLink::TLease TCurrentLink::Acquire(const TCancelled &cancelled, const void *holder)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Tested before m_held, so a cancelled caller throws even when the slot is free. The
        // callback runs under the mutex and must not call this slot.
        if (cancelled && cancelled())
            throw EUserBreak();
        if (!m_held)
            break;
        m_freed.wait(lock);
    }
    m_held = true;
    m_holder = holder;
    return TLease(*this, m_link.get());
}

void TCurrentLink::Release(TLease &lease)
{
    std::unique_ptr<TCommunication> freed;
    {
        std::lock_guard lock(m_mutex);
        lease.m_link = nullptr;
        // A connected modem call outlives the job: the next one talks through it.
        if (m_link && !(ModemConnected() && m_link->IsOpen()))
            freed = std::move(m_link);
        m_holder = nullptr;
    }
    // Closed before the next holder comes in, so that it finds the port free.
    freed.reset();
    {
        // m_held stays true while the link is destroyed unlocked, which keeps Acquire waiting
        // until then.
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_freed.notify_all();
}

void TCurrentLink::WakeWaiters()
{
    {
        // A waiter holds the mutex from its cancel test until it sleeps; passing through the mutex
        // here keeps the notification from falling between the two and being lost.
        std::lock_guard lock(m_mutex);
    }
    m_freed.notify_all();
}

void TCurrentLink::AbortHeldBy(const void *holder)
{
    std::lock_guard lock(m_mutex);
    if (m_held && m_holder == holder && m_link)
        m_link->Abort();
}

bool TCurrentLink::Exists() const
{
    std::lock_guard lock(m_mutex);
    return m_link != nullptr;
}

bool TCurrentLink::Held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

bool TCurrentLink::WithIdleLink(const std::function<void(TCommunication &)> &action)
{
    std::lock_guard lock(m_mutex);
    if (m_held || !m_link)
        return false;
    // Runs under the mutex, so no Acquire can take the link meanwhile; the action must not call
    // this slot.
    action(*m_link);
    return true;
}

TCurrentLink &CurrentLink()
{
    static TCurrentLink slot;
    return slot;
}

} // namespace sg
