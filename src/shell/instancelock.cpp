/*
 * Lets one process hold a lock file and lets a later one find the holder through the process id
 * stored in it. That id also names the holder's socket, over which the later process first checks
 * who answers and then sends "activate".
 */
#include "shell/instancelock.h"

#include "shell/instancefolder.h"
#include "shell/shellchannel.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>

namespace sg {

TInstanceLock::TInstanceLock(const QString &folder)
    : m_lock(folder + QStringLiteral("/instance.lock"))
{
    // Zero turns off expiry by age, so a lock held for days is not taken from a live process.
    m_lock.setStaleLockTime(0);
}

bool TInstanceLock::tryAcquire()
{
    return m_lock.tryLock(0);
}

qint64 TInstanceLock::ownerHandle() const
{
    qint64 pid = 0;
    QString host;
    QString app;
    return m_lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

bool activateRunningInstance(const QString &folder, qint64 handle, int timeoutMs)
{
    const std::unique_ptr<TShellChannel> channel(
        connectShellChannel(instanceSocketPath(folder, handle), timeoutMs));
    if (!channel)
        return false;
    channel->send(TShellMessage::codeMessage(kCodeGeti, 0, ownHandle()));
    const auto reply = channel->waitForMessage(timeoutMs);
    if (!reply || reply->kind != TShellMessage::EKind::Reply || reply->code != kReplyKor)
        return false;
    channel->send(TShellMessage::textMessage(QStringLiteral("activate"), ownHandle()));
    return channel->flush(timeoutMs);
}

bool activateLockOwner(const QString &folder, TInstanceLock &lock, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The owner is read anew in each round, as it may not be readable or answering yet. The
    // deadline is tested only after an attempt, so even a timeout of 0 makes one.
    do {
        const qint64 owner = lock.ownerHandle();
        if (owner > 0 && activateRunningInstance(folder, owner, 250))
            return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace sg
