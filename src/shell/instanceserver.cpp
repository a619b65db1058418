/*
 * Accepts connections from processes of the same user, wraps each in a TShellChannel and turns its
 * messages into replies and signals. A channel becomes the help channel by sending "attach";
 * m_helpWindow and m_helpChannel change together, so a handle other than -1 goes with the channel
 * that sent it. sendToHelp() and closeHelp() write to that one channel.
 */
#include "shell/instanceserver.h"

#include "shell/instancefolder.h"
#include "shell/shellchannel.h"
#include "shell/shellmessage.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace sg {
namespace {

bool peerIsThisUser(QLocalSocket *socket)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    const int fd = int(socket->socketDescriptor());
    // SO_PEERCRED has the kernel report the peer's user id, so it does not depend on anything the
    // peer sends.
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
           cred.uid == ::getuid();
}

} // namespace

TInstanceServer::TInstanceServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TInstanceServer::acceptConnections);
}

TInstanceServer::~TInstanceServer()
{
    m_server->close();
}

bool TInstanceServer::listen(const QString &path)
{
    // A leftover socket file would make listen() fail. This removes the file whoever made it, so
    // the path must belong to this process alone.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

QString TInstanceServer::path() const
{
    return m_server->fullServerName();
}

void TInstanceServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *channel = new TShellChannel(socket, this);
        connect(channel, &TShellChannel::received, this,
                [this, channel](const TShellMessage &m) { handle(channel, m); });
        connect(channel, &TShellChannel::disconnected, this, [this, channel] {
            // Other channels come and go without touching the attachment; only the loss of the
            // help channel ends it.
            if (channel == m_helpChannel)
                detachHelp();
            // The channel is still emitting this signal, so its deletion is put off to the event
            // loop.
            channel->deleteLater();
        });
    }
}

void TInstanceServer::handle(TShellChannel *channel, const TShellMessage &message)
{
    if (message.kind == TShellMessage::EKind::Code) {
        // The reply is sent before helpRequested is emitted, so the slots do not delay it.
        channel->send(TShellMessage::reply(message.code == kCodeGeti ? kReplyKor : kReplyOk));
        if (message.code == kCodeHelp)
            Q_EMIT helpRequested(message.param);
        return;
    }
    if (message.kind != TShellMessage::EKind::Text)
        return;
    const TKeyValue kv = splitKeyValue(message.text);
    if (kv.key == u"attach") {
        bool ok = false;
        const qint64 handle = kv.value.trimmed().toLongLong(&ok);
        // A handle that is not a number also drops an earlier attachment; a valid one replaces it.
        m_helpWindow = ok ? handle : -1;
        m_helpChannel = ok ? channel : nullptr;
    } else if (kv.key == u"unattach") {
        detachHelp();
    } else if (kv.key == u"open") {
        if (!kv.value.isEmpty())
            Q_EMIT openRequested(kv.value);
    } else if (kv.key == u"activate") {
        Q_EMIT activateRequested();
    }
}

void TInstanceServer::detachHelp()
{
    m_helpWindow = -1;
    m_helpChannel = nullptr;
}

bool TInstanceServer::sendToHelp(const QString &text)
{
    if (!m_helpChannel || !m_helpChannel->isConnected())
        return false;
    m_helpChannel->send(TShellMessage::textMessage(text, ownHandle()));
    return true;
}

void TInstanceServer::closeHelp()
{
    if (!sendToHelp(QStringLiteral("close")))
        return;
    m_helpChannel->flush(500);
    // Detaching here makes HelpWindow() return -1 at once, without waiting for the disconnection.
    detachHelp();
}

} // namespace sg
