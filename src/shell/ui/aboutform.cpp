/*
 * Builds the About box from labels and turns its key presses into a command string that the caller
 * reads after the box has closed. The constructor lays out the title, the version and, for the
 * manufacturer, the link counters; keyPressEvent() then collects text in m_command and, like
 * mousePressEvent(), ends the dialog.
 */
#include "shell/ui/aboutform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace sg {

QString aboutVersionText(const QString &fileVersion)
{
    const QStringList parts = fileVersion.split(QLatin1Char('.'));
    return QStringLiteral("Version") +
           QStringLiteral(" %1.%2 ").arg(parts.value(0), parts.value(1)) +
           QStringLiteral("Release") + QStringLiteral(" %1 ").arg(parts.value(2)) +
           QStringLiteral("Build") + QStringLiteral(" %1").arg(parts.value(3));
}

TAboutForm::TAboutForm(const QString &title, const QString &fileVersion, bool manufacturer,
                       const TLinkCounters &counters, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *product = new QLabel(title, this);
    product->setObjectName(QStringLiteral("lblProduct"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product, 0, Qt::AlignHCenter);
    auto *version = new QLabel(aboutVersionText(fileVersion), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    if (manufacturer) {
        auto *stats = new QLabel(QStringLiteral("Send: %1/%2, Receive: %3/%4")
                                     .arg(counters.fileCloseSecond)
                                     .arg(counters.fileCloseFirst)
                                     .arg(counters.receiveErrorCount)
                                     .arg(counters.receivedPacketCount),
                                 this);
        stats->setObjectName(QStringLiteral("lblCounters"));
        layout->addWidget(stats, 0, Qt::AlignHCenter);
    }
    setFocusPolicy(Qt::StrongFocus);
}

void TAboutForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Clear before closing, so that command() is empty after Escape; Enter leaves the typed
        // text in place.
        m_command.clear();
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Backspace:
        m_command.chop(1);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Keys such as Shift carry no text and are dropped here, as is punctuation.
    if (text.size() == 1 && (text[0].isLetterOrNumber() || text[0] == u' '))
        m_command += text;
}

void TAboutForm::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    accept();
}

} // namespace sg
