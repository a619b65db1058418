// The baseline of the start-up bench: a Qt program that shows an empty main window and
// answers on its socket as sgcenter does.
#include "shell/instancefolder.h"
#include "shell/instanceserver.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    sg::TInstanceServer server;
    server.listen(sg::instanceSocketPath(sg::instanceFolder(), sg::ownHandle()));
    QMainWindow window;
    window.show();
    return app.exec();
}
