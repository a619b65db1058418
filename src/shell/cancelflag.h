#pragma once

#include <QMutex>

#include <atomic>
#include <functional>

namespace sg {

// A job's cancellation: set once from any thread, read at the job's loop heads. A wait in
// progress registers a waker so that cancelling ends it at once.
class TCancelFlag {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    // Called by cancel() while installed; one waker at a time. Install it before testing
    // isCancelled(), so that a cancel in between is not missed.
    void setWaker(std::function<void()> waker);
    void clearWaker();

private:
    std::atomic<bool> m_cancelled{false};
    QMutex m_mutex;
    std::function<void()> m_waker;
};

} // namespace sg
