#pragma once

#include "shell/shellmessage.h"

#include <QObject>

#include <optional>

class QLocalSocket;

namespace sg {

// One connection on the program's local socket, carrying TShellMessage frames both ways.
// A malformed frame closes the connection.
class TShellChannel : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the socket.
    explicit TShellChannel(QLocalSocket *socket, QObject *parent = nullptr);

    void send(const TShellMessage &message);
    bool isConnected() const;
    void close();
    // For callers without an event loop (a second start, the help program's first call):
    // waits up to timeoutMs for the next message.
    std::optional<TShellMessage> waitForMessage(int timeoutMs);
    bool flush(int timeoutMs);

Q_SIGNALS:
    void received(const sg::TShellMessage &message);
    void disconnected();

private:
    void readAvailable();
    std::optional<TShellMessage> takeQueued();

    QLocalSocket *m_socket;
    QByteArray m_buffer;
    bool m_delivering = true;
};

// Connects to the socket at path; nullptr when nobody listens there.
TShellChannel *connectShellChannel(const QString &path, int timeoutMs, QObject *parent = nullptr);

} // namespace sg
