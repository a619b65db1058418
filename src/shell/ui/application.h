#pragma once

#include <QApplication>

namespace sg {

// The program's application object: an exception that escapes an event handler on the
// user-interface thread is shown in a message box and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace sg
