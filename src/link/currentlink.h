#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace sg {

class TCommunication;

// The program's one current link: a slot that one holder at a time may use. A holder waits
// until the slot is free; when it lets go, the link is freed, except that a link whose modem
// call is connected stays in the slot, idle, and is handed to the next holder as it is.
class TCurrentLink {
public:
    // Tested before a wait and whenever WakeWaiters runs; true ends the wait with "User break.".
    using TCancelled = std::function<bool()>;

    // The right to use the current link, from Acquire until destruction.
    class TLease {
    public:
        TLease(TLease &&other) noexcept;
        TLease &operator=(TLease &&) = delete;
        ~TLease();

        // The link, or null while none has been made.
        TCommunication *Link() const { return m_link; }
        // Makes link the current link; the one before it is freed.
        TCommunication &Set(std::unique_ptr<TCommunication> link);
        // Takes the link out of the slot (for work that owns its link, such as a hang-up);
        // the slot stays held and empty.
        std::unique_ptr<TCommunication> Take();

    private:
        friend class TCurrentLink;
        TLease(TCurrentLink &slot, TCommunication *link) : m_slot(&slot), m_link(link) {}

        TCurrentLink *m_slot;
        TCommunication *m_link;
    };

    TCurrentLink() = default;
    ~TCurrentLink();
    TCurrentLink(const TCurrentLink &) = delete;
    TCurrentLink &operator=(const TCurrentLink &) = delete;

    // Waits until nobody holds the slot, then holds it for holder (a tag for AbortHeldBy).
    TLease Acquire(const TCancelled &cancelled, const void *holder = nullptr);
    // Makes every waiting Acquire test its cancel again. From any thread.
    void WakeWaiters();
    // Aborts the current link if holder holds it. From any thread.
    void AbortHeldBy(const void *holder);

    bool Exists() const;
    bool Held() const;
    // Runs action on the link while it waits in the slot unheld (a connected modem link);
    // false when there is none or someone holds it.
    bool WithIdleLink(const std::function<void(TCommunication &)> &action);

private:
    void Release(TLease &lease);

    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::unique_ptr<TCommunication> m_link;
    bool m_held = false;
    const void *m_holder = nullptr;
};

// The program's current link.
TCurrentLink &CurrentLink();

} // namespace sg
