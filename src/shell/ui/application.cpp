/*
 * Turns exceptions that escape event handlers into a message box and reports the event as not
 * handled.
 */
#include "shell/ui/application.h"

#include "base/errors.h"

#include <QMessageBox>

namespace sg {

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    }
    // The box runs its own event loop, so it opens after the catch blocks have ended.
    QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
    return false;
}

} // namespace sg
