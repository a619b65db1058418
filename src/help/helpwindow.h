#pragma once

#include <QMainWindow>

class QTextBrowser;

namespace sg {

class TShellChannel;

// The help viewer: shows the page of a help context and follows the requests of the
// program that started it ("help=" + context, "close").
class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);
    ~THelpWindow() override;

    // Attaches to the program's socket and announces this window; false when unreachable.
    bool attach(qint64 programHandle);
    void showContext(int context);

    // The page of a context, the contents page when the context has none.
    static QString pageOf(int context);

private:
    void handleText(const QString &text);

    QTextBrowser *m_browser;
    TShellChannel *m_channel = nullptr;
};

} // namespace sg
