// sgcenter: the desktop editor and sign console.
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/commandline.h"
#include "shell/errorlist.h"
#include "shell/filetypes.h"
#include "shell/instancefolder.h"
#include "shell/instancelock.h"
#include "shell/instanceserver.h"
#include "shell/quitsignals.h"
#include "shell/shellsettings.h"
#include "shell/ui/application.h"
#include "shell/ui/linkcommands.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/dialjob.h"
#include "signops/jobsetup.h"
#include "signops/modemcontroller.h"
#include "signops/ui/addressform.h"
#include "signops/ui/commmenu.h"
#include "signops/ui/filemanform.h"
#include "signops/ui/setupcommdlg.h"
#include "signops/ui/setupgprsdlg.h"
#include "signops/ui/signmenu.h"
#include "text/colortype.h"
#include "text/glyphprovider.h"
#include "text/ui/textform.h"

#include <QCoreApplication>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace {

QStringList argumentsOf(int argc, char **argv)
{
    // Starts at 1 to leave out the program's own name; without further arguments the list is
    // empty.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// "register" and "unreg" do their work without a window.
int registerFileTypes(int argc, char **argv, sg::TCommandLine::EAction action)
{
    // applicationFilePath() needs an application object, and the core one works without a display.
    // main() returns straight after this call, so it never meets the TApplication made for a
    // normal run.
    QCoreApplication app(argc, argv);
    QString error;
    // Every action but Register ends in unregistering; main() keeps Run away from here.
    const bool ok = action == sg::TCommandLine::EAction::Register
                        ? sg::registerFileTypes(QCoreApplication::applicationFilePath(), &error)
                        : sg::unregisterFileTypes(&error);
    if (!ok)
        std::fprintf(stderr, "sgcenter: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    sg::ErrorList().clear();
    // Parsed from the raw argv before any application object exists, because the action decides
    // which kind is made. Options that Qt would take out for itself, such as -platform, are
    // therefore still in the list here.
    const sg::TCommandLine commandLine = sg::parseCommandLine(argumentsOf(argc, argv));
    if (commandLine.action != sg::TCommandLine::EAction::Run)
        return registerFileTypes(argc, argv, commandLine.action);

    sg::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sgcenter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/sg/shell/sgcenter.svg")));
    const sg::TConfigIni config = sg::TConfigIni::standard();

    // One instance per user: a second start brings the first to the front and ends; the
    // file it was given is not passed on.
    const QString folder = sg::instanceFolder();
    // Declared at this level so that the lock is held until main() returns. It stays null when
    // there is no instance folder or when several instances are allowed.
    std::unique_ptr<sg::TInstanceLock> lock;
    if (!folder.isEmpty() && !sg::multipleInstancesAllowed(config)) {
        lock = std::make_unique<sg::TInstanceLock>(folder);
        if (!lock->tryAcquire()) {
            if (sg::activateLockOwner(folder, *lock, 3000))
                return 0;
            // The owner may have ended between the first attempt and the request to come forward,
            // so the lock is tried once more before giving up with status 1.
            if (!lock->tryAcquire()) {
                std::fprintf(stderr, "sgcenter: another instance holds %s but does not answer\n",
                             qPrintable(folder));
                return 1;
            }
        }
    }
    // Declared before the main window, which is given its address, and so destroyed after it. The
    // process's own handle is part of the socket path, which lets several instances share one
    // folder.
    sg::TInstanceServer server;
    if (!folder.isEmpty())
        server.listen(sg::instanceSocketPath(folder, sg::ownHandle()));

    // The long-lived windows, in the order the program has always made them; the sign
    // specification, colour editor, symbol and schedule preview windows join
    // this sequence where they are built.
    sg::TSettingsStore &store = sg::TSettingsStore::instance();
    sg::ReloadSignColorSettings();
    // Outlives the text windows, which the main window owns.
    sg::TDesktopGlyphProvider glyphs;
    // Declared before the dialogs that take its address, so they are destroyed first. A Qt parent
    // that went first would try to delete its children, which live on the stack here.
    sg::TMainForm mainForm(store, config);
    // The factory holds references to locals of main(); they stay valid because windows are only
    // made while main() is still running.
    mainForm.setDocumentFactory(sg::TNewFileDlg::EKind::Text, [&](const QString &path) {
        return static_cast<sg::TDocumentWindow *>(
            sg::TTextForm::Create(mainForm, store, glyphs, path));
    });
    mainForm.setInstanceServer(&server);
    sg::TAddressForm addressForm(sg::TAddressBookFile(), &mainForm);
    sg::TProgressForm progressForm(&mainForm);
    mainForm.setProgressForm(&progressForm);
    // Made before the communication dialog that is later given its address, so it is destroyed
    // after that dialog.
    sg::TModemController modemDialer(store);
    sg::TSetupGprsDlg setupGprs(store, &mainForm);
    sg::TSetupCommDlg setupComm(addressForm, setupGprs, store, &mainForm);
    // The menu is rebuilt only when the dialog reports success; otherwise it stays as it was.
    mainForm.setCommandHandler(sg::TMainForm::ECommand::SetupComm, [&] {
        if (setupComm.Execute())
            mainForm.refreshCommMenu();
    });
    setupComm.setModemDialer(&modemDialer);
    // The file manager and both menus work from this one setup, which is built on the address
    // form's book, so the address form has to exist first.
    const sg::TJobSetup jobSetup = sg::TJobSetup::Standard(addressForm.Book());
    sg::TFilemanForm fileManager(progressForm, jobSetup, &mainForm);
    sg::ConnectSignMenu(mainForm, progressForm, jobSetup, fileManager);
    sg::ConnectCommMenu(mainForm, progressForm, jobSetup);
    mainForm.createDocument(sg::TNewFileDlg::EKind::Text, QString());

    // The empty text document made above is closed before the given file is opened, so that it
    // does not remain beside the file. Without a file argument it is what the user starts with.
    if (!commandLine.file.isEmpty()) {
        mainForm.closeAllDocuments();
        mainForm.openFile(commandLine.file);
    }
    sg::connectLinkCommands(mainForm, progressForm, &sg::MakeDialJob);
    // A quit signal closes the main window the way a user would, so whatever the window does on
    // closing still happens.
    sg::installQuitSignals([&mainForm] { mainForm.close(); });
    // Shown last, once the handlers are connected and any file has been handed over, so the user
    // never meets a window whose commands are not yet wired.
    mainForm.show();
    return app.exec();
}
