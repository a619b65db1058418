#pragma once

#include <QLockFile>
#include <QString>

namespace sg {

// The per-user lock held by the primary instance for its whole life. A lock left by a
// process that has died is taken over.
class TInstanceLock {
public:
    explicit TInstanceLock(const QString &folder);

    // True when this process now holds the lock.
    bool tryAcquire();
    // The handle of the instance that holds the lock; 0 while that cannot be read.
    qint64 ownerHandle() const;

private:
    QLockFile m_lock;
};

// Asks the running instance with that handle to come to the front. It must answer "GETI"
// with "KOR" within timeoutMs; false when nobody answers as this program does.
bool activateRunningInstance(const QString &folder, qint64 handle, int timeoutMs);

// A second start: waits (up to timeoutMs) for the lock's owner to answer and activates it.
// False when no running instance could be reached.
bool activateLockOwner(const QString &folder, TInstanceLock &lock, int timeoutMs);

} // namespace sg
