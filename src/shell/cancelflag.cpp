/*
 * Stores the flag first and then runs the waker under the mutex, so clearWaker() cannot return
 * while a call is in progress.
 */
#include "shell/cancelflag.h"

namespace sg {

void TCancelFlag::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    // QMutex is not recursive, so a waker must not call setWaker() or clearWaker().
    QMutexLocker lock(&m_mutex);
    if (m_waker)
        m_waker();
}

void TCancelFlag::setWaker(std::function<void()> waker)
{
    QMutexLocker lock(&m_mutex);
    m_waker = std::move(waker);
}

void TCancelFlag::clearWaker()
{
    QMutexLocker lock(&m_mutex);
    m_waker = nullptr;
}

} // namespace sg
