#pragma once

#include <QDialog>

class QLabel;

namespace sg {

// The counters of the link that the About box shows to the manufacturer.
struct TLinkCounters {
    // The two counters the sign reported at its last file close.
    int fileCloseFirst = 0;
    int fileCloseSecond = 0;
    int receiveErrorCount = 0;
    int receivedPacketCount = 0;
};

// The About box. Letters, digits and spaces typed while it is open collect into a hidden
// command line (Backspace deletes, Escape clears and closes, Enter or a click closes);
// command() is what was typed when it closed.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(const QString &title, const QString &fileVersion, bool manufacturer,
               const TLinkCounters &counters, QWidget *parent = nullptr);

    QString command() const { return m_command; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_command;
};

// "Version a.b Release c Build d" from "a.b.c.d".
QString aboutVersionText(const QString &fileVersion);

} // namespace sg
