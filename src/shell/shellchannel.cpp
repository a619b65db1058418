/*
 * Turns the byte stream of a local socket into messages and back. Arriving bytes gather in
 * m_buffer, from which takeQueued cuts complete frames; readAvailable emits them from the event
 * loop, while waitForMessage returns one to a blocking caller.
 */
#include "shell/shellchannel.h"

#include "base/errors.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace sg {

TShellChannel::TShellChannel(QLocalSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &TShellChannel::readAvailable);
    connect(m_socket, &QLocalSocket::disconnected, this, &TShellChannel::disconnected);
}

void TShellChannel::send(const TShellMessage &message)
{
    if (m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->write(message.frame());
}

bool TShellChannel::isConnected() const
{
    return m_socket->state() == QLocalSocket::ConnectedState;
}

void TShellChannel::close()
{
    m_socket->disconnectFromServer();
}

bool TShellChannel::flush(int timeoutMs)
{
    // The timeout applies to each wait, so several partial writes can take longer in total.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(timeoutMs))
            return false;
    }
    return true;
}

std::optional<TShellMessage> TShellChannel::takeQueued()
{
    try {
        return takeFrame(m_buffer);
    } catch (const Exception &) {
        // After a bad frame the start of the next one is unknown, so the rest is discarded. The
        // abort also ends the loop in waitForMessage, which checks the connection state.
        m_buffer.clear();
        m_socket->abort();
        return std::nullopt;
    }
}

void TShellChannel::readAvailable()
{
    if (!m_delivering)
        return;
    m_buffer += m_socket->readAll();
    // One read may bring several frames or only part of one; a part stays in the buffer for the
    // next read.
    while (auto message = takeQueued())
        Q_EMIT received(*message);
}

std::optional<TShellMessage> TShellChannel::waitForMessage(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // waitForReadyRead emits readyRead itself. Without this flag readAvailable would take the
    // bytes and emit the message instead of leaving it to this loop.
    m_delivering = false;
    std::optional<TShellMessage> message;
    // Looks in the buffer before waiting, as an earlier read may have left a whole frame there.
    while (!(message = takeQueued())) {
        if (m_socket->state() != QLocalSocket::ConnectedState)
            break;
        if (!m_socket->waitForReadyRead(int(deadline.remainingTime())))
            break;
        m_buffer += m_socket->readAll();
    }
    m_delivering = true;
    return message;
}

TShellChannel *connectShellChannel(const QString &path, int timeoutMs, QObject *parent)
{
    auto *socket = new QLocalSocket;
    socket->connectToServer(path);
    if (!socket->waitForConnected(timeoutMs)) {
        // The socket has no parent until a channel adopts it, so it is deleted by hand here.
        delete socket;
        return nullptr;
    }
    return new TShellChannel(socket, parent);
}

} // namespace sg
