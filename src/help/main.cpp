/*
 * Starts the help viewer from key=value arguments: other keys are passed over, a repeated key
 * keeps its last value, and a missing or unreadable number counts as 0. The window opens even when
 * attach returns false.
 */
#include "help/helpwindow.h"
#include "shell/shellmessage.h"

#include <QApplication>

// korhelp attach=<program handle> help=<context>
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korhelp"));
    qint64 handle = 0;
    int context = 0;
    const QStringList args = QApplication::arguments().mid(1);
    for (const QString &arg : args) {
        const sg::TKeyValue kv = sg::splitKeyValue(arg);
        if (kv.key == u"attach")
            handle = kv.value.trimmed().toLongLong();
        else if (kv.key == u"help")
            context = kv.value.trimmed().toInt();
    }
    sg::THelpWindow window;
    window.attach(handle);
    window.showContext(context);
    window.show();
    return app.exec();
}
