#pragma once

#include <QObject>
#include <QPointer>

class QLocalServer;

namespace sg {

class TShellChannel;
struct TShellMessage;

// The running program's end of its local socket. It understands what other programs hand
// over: "open=" + path, "attach=" + handle and "unattach" from the help program, "activate"
// from a second start, and the coded requests "HELP" (help for the context in the
// parameter) and "GETI" (answered "KOR"; every other code is answered "OK").
class TInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit TInstanceServer(QObject *parent = nullptr);
    ~TInstanceServer() override;

    // Listens at path, readable by this user only; a stale socket file there is replaced.
    bool listen(const QString &path);
    QString path() const;

    // The attached help program's handle, -1 when none.
    qint64 HelpWindow() const { return m_helpWindow; }
    // Sends a text to the attached help program; false when none is attached.
    bool sendToHelp(const QString &text);
    // Asks an attached help program to close and waits briefly for the request to leave.
    void closeHelp();

Q_SIGNALS:
    void openRequested(const QString &path);
    void activateRequested();
    void helpRequested(int context);

private:
    void acceptConnections();
    void handle(TShellChannel *channel, const TShellMessage &message);
    void detachHelp();

    QLocalServer *m_server;
    QPointer<TShellChannel> m_helpChannel;
    qint64 m_helpWindow = -1;
};

} // namespace sg
