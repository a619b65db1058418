/*
 * Shows help pages from the program's resources and lets the program that started the viewer steer
 * it. attach connects a channel and announces the window; handleText then receives the requests,
 * and showContext picks the page through pageOf. Without a channel the window still works alone.
 */
#include "help/helpwindow.h"

#include "shell/instancefolder.h"
#include "shell/shellchannel.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>

namespace sg {

THelpWindow::THelpWindow(QWidget *parent) : QMainWindow(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("KOR LED Center Help"));
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    setCentralWidget(m_browser);
    resize(640, 520);
}

THelpWindow::~THelpWindow()
{
    // The channel is a child of this window and goes with it, so the farewell gets up to 500 ms to
    // leave first.
    if (m_channel && m_channel->isConnected()) {
        m_channel->send(TShellMessage::textMessage(QStringLiteral("unattach"), ownHandle()));
        m_channel->flush(500);
    }
}

QString THelpWindow::pageOf(int context)
{
    // Context 12 asks for context12.html.
    const QString page = QStringLiteral("context%1.html").arg(context);
    return QFile::exists(QStringLiteral(":/help/") + page) ? page : QStringLiteral("index.html");
}

bool THelpWindow::attach(qint64 programHandle)
{
    // A handle of 0 or less means that no program was named.
    const QString folder = instanceFolder();
    if (folder.isEmpty() || programHandle <= 0)
        return false;
    m_channel = connectShellChannel(instanceSocketPath(folder, programHandle), 2000, this);
    if (!m_channel)
        return false;
    connect(m_channel, &TShellChannel::received, this, [this](const TShellMessage &m) {
        if (m.kind == TShellMessage::EKind::Text)
            handleText(m.text);
    });
    m_channel->send(
        TShellMessage::textMessage(QStringLiteral("attach=%1").arg(ownHandle()), ownHandle()));
    return true;
}

void THelpWindow::handleText(const QString &text)
{
    const TKeyValue kv = splitKeyValue(text);
    if (kv.key == u"help") {
        // A value that is no number becomes context 0.
        showContext(kv.value.trimmed().toInt());
        show();
        raise();
        activateWindow();
    } else if (kv.key == u"close") {
        m_channel->close();
        close();
    }
}

void THelpWindow::showContext(int context)
{
    m_browser->setSource(QUrl(pageOf(context)));
}

} // namespace sg
