/*
 * Runs a real TMainForm on a temporary settings store and config.ini, with fake documents in place
 * of editors, and checks its menus, recent files, window size, colour panes, modem panel, About
 * window and help. init renews those files, and makeForm builds a form on them whose document
 * factories log into m_opened. A test typically prepares settings, emits a menu's aboutToShow or
 * triggers an action, then reads back the form, the store or the fakes. Where a call blocks in a
 * modal loop, the steps that answer it must be queued on a zero timer beforehand.
 */
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/instancefolder.h"
#include "shell/instanceserver.h"
#include "shell/recentfiles.h"
#include "shell/ui/colorpanes.h"
#include "shell/ui/colorswatch.h"
#include "shell/ui/mainform.h"
#include "support/fakedocument.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <signal.h>

using namespace sg;
using namespace sg::test;
using Cmd = TMainForm::ECommand;
using Kind = TNewFileDlg::EKind;

namespace {

// The file is closed, and so flushed, when f goes out of scope, so a form can read the text as
// soon as this returns.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Answers the next message box and returns its title and text through *seen.
void answerNextMessageBox(QStringList *seen)
{
    // The timer must be armed before the call that opens the box: that call blocks, and the box's
    // own event loop is what fires the timer. If no message box is up by then, nothing is added to
    // *seen, which is how the rows without a message pass.
    QTimer::singleShot(0, [seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *seen << box->windowTitle() << box->text();
            box->accept();
        }
    });
}

// Stops the whole run on an unknown name, so callers can use the result without a null check.
QAction *item(const QObject &form, const char *name)
{
    auto *a = form.findChild<QAction *>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. config.ini is only named
    // here, not created, so a test that doesn't write it starts its form without one.
    void init()
    {
        m_dir.emplace();
        m_store.emplace(m_dir->filePath("settings.ini"));
        m_config = m_dir->filePath("config.ini");
        m_opened.clear();
    }

    void commMenuFollowsTargetAndPort_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("tradeItems");
        QTest::addColumn<bool>("powerOnItems");
        // Each row gives a target, a port, whether the baud rate and firmware items show, and
        // whether power on, restart and clear memory are enabled. The dealer row has a capital and
        // a trailing space to check that the target is still recognised.
        QTest::newRow("end user") << "end user"
                                  << "COM1" << false << true;
        QTest::newRow("dealer, jtag") << "Dealer "
                                      << "jtag" << true << false;
        QTest::newRow("manufacturer") << "manufacturer"
                                      << "/dev/ttyUSB0" << true << true;
    }
    void commMenuFollowsTargetAndPort()
    {
        QFETCH(QString, target);
        QFETCH(QString, port);
        auto form = makeForm();
        // A command without a handler stays disabled, so each one up to HangUp gets an empty
        // handler; otherwise the enabled states below would say nothing about the port.
        for (int c = 0; c <= int(Cmd::HangUp); ++c)
            form->setCommandHandler(Cmd(c), [] {});
        // Target and port are set after the form is built, so the checks pass only if the menu
        // looks at both again when it is about to show.
        writeFile(m_config, "[Settings]\nProductTarget=" + target.toUtf8() + "\n");
        m_store->setValue(kMainKey, "ComPort", port);
        // Emitting the signal runs the menu's update without opening a popup.
        Q_EMIT form->findChild<QMenu *>("mnuComm")->aboutToShow();

        // An action's isVisible is its own property, so it can be checked although the form is
        // never shown.
        QTEST(item(*form, "miSignChangeBaudrate")->isVisible(), "tradeItems");
        QTEST(item(*form, "miUpdateFirmware")->isVisible(), "tradeItems");
        for (const char *name : {"miPowerOn", "miRestart", "miClearMemory"})
            QTEST(item(*form, name)->isEnabled(), "powerOnItems");
        // Power off, unlike power on, stays enabled in the jtag row too.
        QVERIFY(item(*form, "miPowerOff")->isEnabled());
        QVERIFY(!item(*form, "miConfigTarnet")->isVisible());
        QVERIFY(!item(*form, "miFactoryDefaults")->isVisible());
        QVERIFY(!item(*form, "miQuickSend")->isVisible());
        QCOMPARE(item(*form, "miSend")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    }

    void commandsWithoutHandlerStayDisabled()
    {
        auto form = makeForm();
        QVERIFY(!item(*form, "miSend")->isEnabled());
        // Setting the handler is enough to enable the action; no menu has to open in between.
        int sent = 0;
        form->setCommandHandler(Cmd::Send, [&] { ++sent; });
        QVERIFY(item(*form, "miSend")->isEnabled());
        item(*form, "miSend")->trigger();
        QCOMPARE(sent, 1);
    }

    void fileMenuFollowsTheDocuments()
    {
        auto form = makeForm();
        // One digit per action, in the order listed: "11001" means Close, Save As and Print are
        // enabled while Save and Save All are not.
        const auto state = [&] {
            QString s;
            for (const char *name : {"miClose", "miSaveAs", "miSave", "miSaveAll", "miPrint"})
                s += item(*form, name)->isEnabled() ? '1' : '0';
            return s;
        };
        QCOMPARE(state(), QStringLiteral("00000"));
        auto *text = new TFakeDocument(TDocumentWindow::EKind::Text, "/a.sgt");
        form->addDocument(text);
        QCOMPARE(state(), QStringLiteral("11001"));
        // The edit alone turns on Save and Save All, the third and fourth digits.
        text->edit();
        QCOMPARE(state(), QStringLiteral("11111"));
        auto *image = new TFakeDocument(TDocumentWindow::EKind::Image, "/b.png");
        form->addDocument(image);
        QCOMPARE(form->activeDocument(), image);
        // The image in front is unedited, yet Save and Save All stay on while the text behind it
        // has unsaved changes. Only Print goes off.
        QCOMPARE(state(), QStringLiteral("11110"));
        // Save All calls save on the edited text and leaves the untouched image alone; with
        // nothing left to save, both save actions go off again.
        item(*form, "miSaveAll")->trigger();
        QCOMPARE(text->calls, QStringList({"save"}));
        QCOMPARE(image->calls, QStringList());
        QCOMPARE(state(), QStringLiteral("11000"));
    }

    void documentFlags()
    {
        TFakeDocument doc(TDocumentWindow::EKind::Text, "/a.sgt");
        doc.markSent();
        QVERIFY(doc.isSent());
        // An edit makes the document modified and also takes back the sent mark, since what was
        // sent is no longer what it holds.
        doc.edit();
        QVERIFY(doc.isModified());
        QVERIFY(!doc.isSent());
        doc.save();
        doc.markSent();
        // Replaced content drops the sent mark as an edit does, but leaves the document
        // unmodified.
        doc.contentReplaced();
        QVERIFY(!doc.isModified());
        QVERIFY(!doc.isSent());
    }

    void openingGoesByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("opened");
        // This is the one row whose file isn't created. All the others exist on disk, so their
        // result depends on the extension alone, and the upper case row shows that its case
        // doesn't matter.
        QTest::newRow("missing") << "gone.sgt" << false << QStringList{"Error", "File not found."}
                                 << "";
        QTest::newRow("unknown") << "notes.txt" << true
                                 << QStringList{"Error", "Unrecognized file type."} << "";
        QTest::newRow("text, upper case") << "MSG.SGT" << true << QStringList{} << "text";
        QTest::newRow("schedule") << "show.rdf" << true << QStringList{} << "schedule";
        QTest::newRow("picture") << "logo.jpg" << true << QStringList{} << "image";
    }
    void openingGoesByExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        const QString path = m_dir->filePath(name);
        if (create)
            writeFile(path, "x");
        auto form = makeForm();
        QStringList messages;
        // Armed before openFile, which would otherwise wait in its error box with nobody to
        // answer.
        answerNextMessageBox(&messages);
        TDocumentWindow *doc = form->openFile(path);
        QTEST(messages, "messages");
        QFETCH(QString, opened);
        // The log holds the factory's name and the path, such as "text " followed by the full path
        // of MSG.SGT. It must stay empty when an error was shown.
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened + " " + path});
        QCOMPARE(doc != nullptr, !opened.isEmpty());
        // The cast holds because the factories in makeForm build nothing but TFakeDocument.
        if (doc)
            QCOMPARE(static_cast<TFakeDocument *>(doc)->calls, QStringList({"opened"}));
    }

    void recentEntriesFromTheEleventhOpenTheRightFile()
    {
        TRecentFiles recent(*m_store);
        QStringList files;
        // The files must exist, as opening a missing one ends in an error box. The newest entry
        // comes first, so doc12 is at index 0 and doc1, added first, ends up at index 11.
        for (int i = 1; i <= 12; ++i) {
            files << m_dir->filePath(QStringLiteral("doc%1.sgt").arg(i));
            writeFile(files.last(), "x");
            recent.add(files.last());
        }
        auto form = makeForm();
        // The recent list is read only after the File menu has been told it is about to show.
        Q_EMIT form->findChild<QMenu *>("mnuFile")->aboutToShow();
        const QList<QAction *> entries = form->findChild<QMenu *>("mnuRecent")->actions();
        QCOMPARE(entries.size(), 12);
        // Labels count from 0, so the twelfth entry reads "&11 " and its number has two digits.
        // Triggering it must still open doc1.
        QCOMPARE(entries[11]->text(), "&11 " + files[0]);
        entries[11]->trigger();
        QCOMPARE(m_opened, QStringList({"text " + files[0]}));

        // An entry already open is brought to the front, not opened twice.
        form->openFile(files[5]);
        // files[7] is opened last so that files[5] is behind it, and the later check on the active
        // document proves a real switch.
        form->openFile(files[7]);
        m_opened.clear();
        // The entry is looked up by its path and not its position, since files have been opened
        // after the list was first read.
        for (QAction *a : form->findChild<QMenu *>("mnuRecent")->actions()) {
            if (a->text().endsWith(files[5]))
                a->trigger();
        }
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(form->activeDocument()->filePath(), files[5]);
    }

    void maximisedWindowRestartsMaximisedWithItsNormalSize()
    {
        // Three forms follow one another on the same store. Each of the first two is destroyed at
        // the end of its block, and the next starts from what it left behind.
        const QRect normal(40, 50, 700, 500);
        {
            auto form = makeForm();
            form->setGeometry(normal);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
        {
            auto form = makeForm();
            form->showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
        QVERIFY(m_store->boolValue("Main", "Maximized", false));
        // The width must still be the 700 of the first form; the maximised size must not replace
        // it.
        QCOMPARE(m_store->intValue("Main", "Width", 0), 700);
        auto form = makeForm();
        // The state is already there before show, so the window comes up maximised without a first
        // normal frame.
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->isMaximized());
        form->showNormal();
        // The window system may apply the new size some time after showNormal returns, so the
        // comparison is retried.
        QTRY_COMPARE(form->geometry().size(), normal.size());
    }

    void colourPanesFollowTheColourType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("visibleSmall");
        QTest::addColumn<bool>("palette");
        // Each row pairs a colour type with the number of small swatches in view and whether the
        // palette shows. In these rows the small swatches and the palette are never visible
        // together.
        QTest::newRow("0") << 0 << 2 << false;
        QTest::newRow("1") << 1 << 4 << false;
        QTest::newRow("2") << 2 << 8 << false;
        QTest::newRow("3") << 3 << 8 << false;
        QTest::newRow("5") << 5 << 0 << true;
        QTest::newRow("8") << 8 << 0 << true;
    }
    void colourPanesFollowTheColourType()
    {
        QFETCH(int, type);
        m_store->setValue(kMainKey, "ColorType", type);
        auto form = makeForm();
        // A widget's isVisible is true only when its parents are shown as well, so the swatches
        // can't be counted before the form is on screen.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        TColorPanes *panes = form->colorPanes();
        int visible = 0;
        for (int i = 0; i < 8; ++i)
            visible += panes->smallPaneSwatch(i)->isVisible() ? 1 : 0;
        QTEST(visible, "visibleSmall");
        QTEST(panes->paletteSwatch(0)->isVisible(), "palette");
    }

    void swatchesGoToThePanelsByButtonAndDocument()
    {
        m_store->setValue(kMainKey, "ColorType", 2);
        auto form = makeForm();
        TColorPanes *panes = form->colorPanes();
        QCOMPARE(panes->smallPaneSwatch(6)->color(), 0xFF0000u);
        // No document is open yet: the right button sets the full background and the middle button
        // the full foreground.
        QTest::mousePress(panes->smallPaneSwatch(6), Qt::RightButton);
        QCOMPARE(panes->panelColor(TColorPanes::EPanel::FullBack), 0xFF0000u);
        QTest::mousePress(panes->smallPaneSwatch(2), Qt::MiddleButton);
        QCOMPARE(panes->panelColor(TColorPanes::EPanel::FullFore), 0x0000FFu);

        form->addDocument(new TFakeDocument(TDocumentWindow::EKind::Image, "/p.png"));
        // With an image in front, the left button on a small swatch goes to the sign foreground,
        // and the full foreground keeps the colour from the middle click.
        QTest::mousePress(panes->smallPaneSwatch(4), Qt::LeftButton);
        QCOMPARE(panes->panelColor(TColorPanes::EPanel::SignFore), 0x00FF00u);
        QCOMPARE(panes->panelColor(TColorPanes::EPanel::FullFore), 0x0000FFu);

        m_store->setValue(kMainKey, "ColorType", 7);
        // The form doesn't watch the store, so it has to be told. It also passes the news to the
        // open document, whose log holds just this call because addDocument, unlike openFile, adds
        // no "opened".
        form->signSpecificationChanged();
        QCOMPARE(static_cast<TFakeDocument *>(form->activeDocument())->calls,
                 QStringList({"signSpecChanged"}));
        QCOMPARE(panes->paletteSwatch(paletteTagOf(7, 5))->color(), 0x009F4Fu);
        // On a palette swatch the left button sets the full foreground, although the same image is
        // still in front.
        QTest::mousePress(panes->paletteSwatch(paletteTagOf(7, 5)), Qt::LeftButton);
        QCOMPARE(panes->panelColor(TColorPanes::EPanel::FullFore), 0x009F4Fu);
    }

    void modemPanelAndDialList()
    {
        // The blank line must give no menu entry, which leaves two numbers. From "Office (555)
        // 123-4" only the digits are dialled, 5551234, while the comma in "9,0118" is kept.
        m_store->setValue(kMainKey, "PhoneList", "Office (555) 123-4\n\n 9,0118\n");
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto *panel = form->findChild<QLabel *>("pnModemStatus");
        QVERIFY(!panel->isVisible());
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the panel starts at 01:02:05. The
        // check leaves out the last digit and so tolerates about four seconds of delay.
        const QDateTime since = QDateTime::currentDateTime().addSecs(-3725);
        form->setModemStatusSource([since] { return TModemCall{true, since}; });
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(panel->text().startsWith("Connected 01:02:0"));

        QStringList dialled;
        form->setDialHandler([&](const QString &n) { dialled << n; });
        auto *dialMenu = form->findChild<QMenu *>("mnuDial");
        Q_EMIT dialMenu->aboutToShow();
        const QList<QAction *> numbers = dialMenu->actions();
        QCOMPARE(numbers.size(), 2);
        numbers[0]->trigger();
        numbers[1]->trigger();
        // The toolbar button passes an empty number, leaving the choice to the handler.
        form->findChild<QToolButton *>("tbDial")->click();
        QCOMPARE(dialled, QStringList({"5551234", "9,0118", ""}));
    }

    void closingHangsUpAndWritesTheSettings()
    {
        bool connected = true;
        int hangUps = 0;
        {
            auto form = makeForm();
            form->setModemStatusSource([&] { return TModemCall{connected, QDateTime()}; });
            form->setCommandHandler(Cmd::HangUp, [&] {
                ++hangUps;
                // The nested loop keeps the handler from returning until the call has dropped,
                // about 10 ms later. Events run during that time, while the form is closing, and
                // must not cause a second hang-up.
                QEventLoop hangingUp;
                QTimer::singleShot(10, &hangingUp, [&] {
                    connected = false;
                    hangingUp.quit();
                });
                hangingUp.exec();
            });
            form->show();
            QVERIFY(form->close());
            QVERIFY(!connected);
        }
        QCOMPARE(hangUps, 1);
        // Read after the form is gone, so these are values it wrote on its way out, the font name
        // among them although the test never set one.
        QVERIFY(m_store->intValue(kMainKey, "SoftwareVersion", 0) != 0);
        QCOMPARE(m_store->text("Config", "FontName", ""), QStringLiteral("Times New Roman"));
    }

    void aCallThatStaysUpDoesNotKeepTheWindowOpen()
    {
        auto form = makeForm();
        int hangUps = 0;
        // The source goes on reporting a call whatever the handler does. Closing must try once and
        // then go ahead instead of waiting for the line.
        form->setModemStatusSource([] { return TModemCall{true, QDateTime()}; });
        form->setCommandHandler(Cmd::HangUp, [&] { ++hangUps; });
        form->show();
        QVERIFY(form->close());
        QCOMPARE(hangUps, 1);
    }

    void aboutCommandsChangeTheSettings()
    {
        auto form = makeForm();
        form->setCommandHandler(Cmd::UpdateFirmware, [] {});
        const auto typeIntoAbout = [&](const QString &keys) {
            // Fires inside the modal loop of showAbout, when the About window is the active modal
            // widget. Return sends off the typed phrase.
            QTimer::singleShot(0, [keys] {
                QWidget *about = QApplication::activeModalWidget();
                QTest::keyClicks(about, keys);
                QTest::keyClick(about, Qt::Key_Return);
            });
            form->showAbout();
        };
        // The "\b" is typed as a backspace and removes the z, so the phrase entered is "reveal
        // items".
        typeIntoAbout("reveal itemz\bs");
        // The default is the opposite of the expected value, here and after "cover extras", so a
        // key that was never written fails the check.
        QVERIFY(m_store->boolValue("Config", "ShowHiddens", false));
        typeIntoAbout("Qorvil Dealer");
        // A new TConfigIni reads the file again, which proves the target reached the disk and not
        // just the form's own copy.
        QCOMPARE(TConfigIni({m_config}).readString("Settings", "ProductTarget", ""),
                 QStringLiteral("dealer"));
        QVERIFY(item(*form, "miUpdateFirmware")->isVisible());
        typeIntoAbout("cover extras");
        QVERIFY(!m_store->boolValue("Config", "ShowHiddens", true));
    }

    void manufacturerSeesTheLinkCounters()
    {
        writeFile(m_config, "[Settings]\nProductTarget=manufacturer\n");
        auto form = makeForm();
        // The four values come out as second/first for sending and third/fourth for receiving, so
        // 3, 4, 1, 90 reads "Send: 4/3, Receive: 1/90".
        form->setLinkCountersSource([] { return TLinkCounters{3, 4, 1, 90}; });
        QStringList seen;
        // The labels are collected while the window is up; Escape then lets showAbout return.
        QTimer::singleShot(0, [&] {
            QWidget *about = QApplication::activeModalWidget();
            for (QLabel *l : about->findChildren<QLabel *>())
                seen << l->text();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        form->showAbout();
        QCOMPARE(seen, QStringList({TMainForm::programTitle(), "Version 1.0 Release 0 Build 1",
                                    "Send: 4/3, Receive: 1/90"}));
    }

    void helpIsStartedThenAddressedThenClosed()
    {
        writeFile(m_config, "[SGOSInstaller]\nHelpPath=" KORHELP_DIR "\n");
        TInstanceServer server;
        // The server must be listening under this process's own handle before help starts, because
        // the help program reports back through that socket.
        QVERIFY(server.listen(instanceSocketPath(instanceFolder(), ownHandle())));
        auto form = makeForm();
        form->setInstanceServer(&server);
        form->show();
        form->showHelp(TMainForm::kHelpContext);
        // Help is a separate process, hence the long limit. HelpWindow is -1 until it has
        // reported.
        QTRY_VERIFY_WITH_TIMEOUT(server.HelpWindow() != -1, 30000);
        const qint64 help = server.HelpWindow();
        // Help is already running, so this second request goes to that instance.
        form->showHelp(12);
        QVERIFY(form->close());
        QCOMPARE(server.HelpWindow(), -1);
        // The reported value serves as a process id. Signal 0 delivers nothing and only tests
        // whether the process exists, so kill fails once help has really ended.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(help), 0) != 0, 30000);
    }

private:
    // Eight entries to a group: group 7, entry 5 gives 7 * 8 + 5 = 61.
    static int paletteTagOf(int group, int entry) { return group * 8 + entry; }

    // Callers can build several forms in one test; all of them share m_store and the same config
    // path.
    std::unique_ptr<TMainForm> makeForm()
    {
        auto form = std::make_unique<TMainForm>(*m_store, TConfigIni({m_config}));
        const auto factory = [this](const char *name, TDocumentWindow::EKind kind) {
            // The name is kept as a bare pointer, which is fine for the string literals passed
            // below. The path is logged before the document is built.
            return [this, name, kind](const QString &path) {
                m_opened << QString::fromLatin1(name) + ' ' + path;
                return new TFakeDocument(kind, path);
            };
        };
        form->setDocumentFactory(Kind::Text, factory("text", TDocumentWindow::EKind::Text));
        form->setDocumentFactory(Kind::Image, factory("image", TDocumentWindow::EKind::Image));
        form->setDocumentFactory(Kind::Schedule,
                                 factory("schedule", TDocumentWindow::EKind::Schedule));
        return form;
    }

    // Declared before m_store so that, when the test object is destroyed, the store goes first and
    // its directory is still there.
    std::optional<QTemporaryDir> m_dir;
    std::optional<TSettingsStore> m_store;
    QString m_config;
    QStringList m_opened;
};

// The class has Q_OBJECT and lives in a .cpp file, so its moc output must be included after it.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
