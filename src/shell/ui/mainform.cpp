/*
 * Runs the main window: it builds menus, tool bars and the status bar, restores and saves
 * settings, and manages documents as MDI subwindows. Link commands come from outside: addCommand()
 * creates a disabled action, setCommandHandler() supplies what it runs, and refreshCommMenu()
 * enables it. Files pass from the Open dialog, the recent list or the instance server through
 * openFile() to createDocument(), where a factory makes the window. A change in a document comes
 * back as a signal that refreshes the File menu.
 */
#include "shell/ui/mainform.h"

#include "base/version.h"
#include "platform/settingsstore.h"
#include "shell/aboutcommand.h"
#include "shell/instancefolder.h"
#include "shell/instanceserver.h"
#include "shell/producttarget.h"
#include "shell/recentfiles.h"
#include "shell/ui/alignicons.h"
#include "shell/ui/colorpanes.h"
#include "shell/ui/colorswatch.h"
#include "shell/ui/documentwindow.h"
#include "shell/ui/modemstatuspanel.h"
#include "shell/windowgeometry.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace sg {
namespace {

// The suffixes must agree with kindOfExtension(), or openFile() would refuse a file that the
// dialog offers.
const QString kOpenFilter =
    QStringLiteral("All Files(*.sgt *.bmp *.gif *.png *.jpg *.rdf);;SG Rich Text (*.sgt);;"
                   "Images (*.bmp *.gif *.png *.jpg);;Script (*.rdf)");

// Takes the suffix without its dot, in upper or lower case: "BMP" and "bmp" both give Image. An
// unknown suffix gives no value, which openFile() reports to the user.
std::optional<TNewFileDlg::EKind> kindOfExtension(const QString &suffix)
{
    const QString ext = suffix.toLower();
    if (ext == u"sgt")
        return TNewFileDlg::EKind::Text;
    if (ext == u"rdf")
        return TNewFileDlg::EKind::Schedule;
    if (ext == u"bmp" || ext == u"gif" || ext == u"png" || ext == u"jpg")
        return TNewFileDlg::EKind::Image;
    return std::nullopt;
}

// The help context of the focused control or the nearest parent that has one.
int helpContextOf(QWidget *widget, int fallback)
{
    // A widget without the property yields ok == false, and zero or less counts as not set; in
    // both cases the search goes on to the parent. With no focused widget the loop does not run
    // and the fallback is returned.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        bool ok = false;
        const int context = w->property("helpContext").toInt(&ok);
        if (ok && context > 0)
            return context;
    }
    return fallback;
}

} // namespace

QString TMainForm::programTitle()
{
    return QStringLiteral("KOR LED Center");
}

TMainForm::TMainForm(TSettingsStore &store, TConfigIni config, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_config(std::move(config)), m_mdi(new QMdiArea(this)),
      m_colorPanes(new TColorPanes), m_modemPanel(new TModemStatusPanel),
      m_modemClock(new QTimer(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(programTitle());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    // The order matters: createToolBars() puts actions from createMenus() on the bars, and
    // restoreSettings() writes to the font controls that createToolBars() makes.
    createMenus();
    createToolBars();
    createStatusBar();
    restoreSettings();

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &TMainForm::applicationStateChanged);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { refreshFileMenu(); });
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    // Application-wide, so that the help key also works while another window of the program is
    // active, unless a modal dialog blocks this one.
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &TMainForm::helpRequestedByKey);

    m_colorPanes->activeIsImage = [this] {
        const TDocumentWindow *doc = activeDocument();
        return doc && doc->kind() == TDocumentWindow::EKind::Image;
    };
    // Connected only after restoreSettings(), so loading the saved panel colours does not reach
    // colorSelectionChanged().
    connect(m_colorPanes, &TColorPanes::panelColorChanged, this, &TMainForm::colorSelectionChanged);
    connect(m_colorPanes, &TColorPanes::fullPanelClicked, this,
            [this](TColorPanes::EPanel panel) { chooseFullColor(int(panel)); });

    rebuildDialList();
    m_modemClock->setObjectName(QStringLiteral("tmModemClock"));
    m_modemClock->setInterval(1000);
    connect(m_modemClock, &QTimer::timeout, this, &TMainForm::refreshModemStatus);
    m_modemClock->start();
    refreshModemStatus();
    m_colorType = signColorType(m_store, m_config);
    m_colorPanes->build(m_colorType);
    refreshCommMenu();
    refreshFileMenu();
}

TMainForm::~TMainForm()
{
    writeSoftwareVersion(m_store);
    const bool normal = !isMaximized() && !isMinimized() && !isFullScreen();
    saveWindowGeometry(m_store, {normalGeometry(), isMaximized(), m_mdiChildMaximized}, normal);
    m_textStyle.fontName = m_fontName->currentFont().family();
    // The size box is editable. Text that is not a positive whole number, such as "12pt", converts
    // to 0 and the size loaded at start is kept.
    m_textStyle.fontSize = m_fontSize->currentText().toInt() > 0 ? m_fontSize->currentText().toInt()
                                                                 : m_textStyle.fontSize;
    // Bit 0 is bold, bit 1 italic and bit 2 underline, the same bits restoreSettings() tests: bold
    // with underline gives 1 | 4 = 5.
    m_textStyle.fontStyle = (m_bold->isChecked() ? 1 : 0) | (m_italic->isChecked() ? 2 : 0) |
                            (m_underline->isChecked() ? 4 : 0);
    m_textStyle.foreColor = m_colorPanes->panelColor(TColorPanes::EPanel::FullFore);
    m_textStyle.backColor = m_colorPanes->panelColor(TColorPanes::EPanel::FullBack);
    saveDefaultTextStyle(m_store, m_textStyle);
    m_store.sync();

    // The documents go after this object's members: they must not call back into it.
    m_mdi->disconnect(this);
    // Both objects were connected in addDocument(): the subwindow for its state and destruction,
    // the document for its signals.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        sub->disconnect(this);
        if (QWidget *doc = sub->widget())
            doc->disconnect(this);
    }
}

QAction *TMainForm::addCommand(QMenu *menu, ECommand command, const QString &caption,
                               const QString &name, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Stays disabled until refreshCommMenu() finds a handler for the command.
    action->setEnabled(false);
    // The handler is looked up when the action fires, so it can be set or replaced after the menu
    // is built. The local copy stays valid even if the handler replaces itself while running.
    connect(action, &QAction::triggered, this, [this, command] {
        if (const auto handler = m_handlers.value(command))
            handler();
    });
    m_commands.insert(command, action);
    return action;
}

void TMainForm::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    m_new = m_fileMenu->addAction(QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                                  &TMainForm::newDocument);
    m_new->setObjectName(QStringLiteral("miNew"));
    QAction *open = m_fileMenu->addAction(
        QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &TMainForm::openDialog);
    open->setObjectName(QStringLiteral("miOpen"));
    m_recentMenu = m_fileMenu->addMenu(QStringLiteral("Open Recent"));
    m_recentMenu->setObjectName(QStringLiteral("mnuRecent"));
    m_fileMenu->addSeparator();
    m_close = m_fileMenu->addAction(QStringLiteral("Close"), this, [this] {
        // Closing the subwindow also asks the document to close, and the document may refuse.
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->close();
    });
    m_close->setObjectName(QStringLiteral("miClose"));
    m_save = m_fileMenu->addAction(QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                                   [this] {
                                       if (TDocumentWindow *doc = activeDocument())
                                           doc->save();
                                   });
    m_save->setObjectName(QStringLiteral("miSave"));
    m_saveAs = m_fileMenu->addAction(QStringLiteral("Save As..."), this, [this] {
        if (TDocumentWindow *doc = activeDocument())
            doc->saveAs();
    });
    m_saveAs->setObjectName(QStringLiteral("miSaveAs"));
    m_saveAll = m_fileMenu->addAction(QStringLiteral("Save All"), this, [this] {
        // The result of a save is not looked at, so one that fails or is cancelled does not keep
        // the later documents from being saved.
        for (TDocumentWindow *doc : documents()) {
            if (doc->isModified())
                doc->save();
        }
    });
    m_saveAll->setObjectName(QStringLiteral("miSaveAll"));
    m_print = m_fileMenu->addAction(QStringLiteral("Print..."), this, [this] {
        if (TDocumentWindow *doc = activeDocument())
            doc->print();
    });
    m_print->setObjectName(QStringLiteral("miPrint"));
    m_fileMenu->addSeparator();
    addCommand(m_fileMenu, ECommand::SignSpecification, QStringLiteral("Sign Specification"),
               QStringLiteral("miSignSpec"));
    addCommand(m_fileMenu, ECommand::InstallFonts, QStringLiteral("Install Fonts for Windows"),
               QStringLiteral("miInstallFonts"));
    m_fileMenu->addSeparator();
    QAction *exit = m_fileMenu->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("miExit"));
    // The refresh when the menu opens is not enough alone: Ctrl+S works without opening it, so
    // document changes and window switches trigger it too.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &TMainForm::refreshFileMenu);

    m_commMenu = menuBar()->addMenu(QStringLiteral("&Comm"));
    m_commMenu->setObjectName(QStringLiteral("mnuComm"));
    addCommand(m_commMenu, ECommand::SetupComm, QStringLiteral("Setup Comm"),
               QStringLiteral("miSetupComm"));
    addCommand(m_commMenu, ECommand::ConfigTarnet, QStringLiteral("Config Tarnet (TCP/IP Box)"),
               QStringLiteral("miConfigTarnet"))
        ->setVisible(false);
    m_commMenu->addSeparator();
    QAction *quickSend = addCommand(m_commMenu, ECommand::QuickSend, QStringLiteral("Quick Send"),
                                    QStringLiteral("miQuickSend"));
    quickSend->setVisible(false);
    // The item is hidden but its shortcut works. A hidden action is always disabled, so the
    // shortcut runs the item's handler itself.
    auto *quickSendKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(quickSendKey, &QShortcut::activated, this, [this] {
        if (const auto handler = m_handlers.value(ECommand::QuickSend))
            handler();
    });
    addCommand(m_commMenu, ECommand::Send, QStringLiteral("Send"), QStringLiteral("miSend"),
               QKeySequence(Qt::CTRL | Qt::Key_D));
    addCommand(m_commMenu, ECommand::AdjustTime, QStringLiteral("Adjust Time"),
               QStringLiteral("miAdjustTime"));
    m_commMenu->addSeparator();
    addCommand(m_commMenu, ECommand::SignInfo, QStringLiteral("Sign Info"),
               QStringLiteral("miSignInfo"));
    addCommand(m_commMenu, ECommand::SignSnapshot, QStringLiteral("Sign Snapshot"),
               QStringLiteral("miSignSnapshot"));
    m_commMenu->addSeparator();
    addCommand(m_commMenu, ECommand::SignBrightness, QStringLiteral("Sign Brightness"),
               QStringLiteral("miSignBrightness"));
    addCommand(m_commMenu, ECommand::SignTemperatureOffset,
               QStringLiteral("Sign Temperature Offset"),
               QStringLiteral("miSignTemperatureOffset"));
    m_commMenu->addSeparator();
    addCommand(m_commMenu, ECommand::SignConfig, QStringLiteral("Sign Config"),
               QStringLiteral("miSignConfig"));
    addCommand(m_commMenu, ECommand::SignChangeBaudrate, QStringLiteral("Sign Change Baudrate"),
               QStringLiteral("miSignChangeBaudrate"));
    addCommand(m_commMenu, ECommand::PowerOff, QStringLiteral("Turn Power OFF"),
               QStringLiteral("miPowerOff"));
    addCommand(m_commMenu, ECommand::PowerOn, QStringLiteral("Turn Power ON"),
               QStringLiteral("miPowerOn"));
    addCommand(m_commMenu, ECommand::Restart, QStringLiteral("Restart"),
               QStringLiteral("miRestart"));
    addCommand(m_commMenu, ECommand::ClearMemory, QStringLiteral("Clear Memory"),
               QStringLiteral("miClearMemory"));
    m_commMenu->addSeparator();
    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    addCommand(m_commMenu, ECommand::UpdateFirmware, QStringLiteral("Update Firmware && MCS Fonts"),
               QStringLiteral("miUpdateFirmware"));
    addCommand(m_commMenu, ECommand::FileManager, QStringLiteral("Sign File Manager"),
               QStringLiteral("miFileManager"));
    addCommand(m_commMenu, ECommand::FactoryDefaults, QStringLiteral("Setup Factory Defaults"),
               QStringLiteral("miFactoryDefaults"))
        ->setVisible(false);
    // The port setting and the product target may have changed since the last refresh, so both are
    // read again on opening.
    connect(m_commMenu, &QMenu::aboutToShow, this, &TMainForm::refreshCommMenu);

    QMenu *window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    window->addAction(QStringLiteral("Cascade"), m_mdi, &QMdiArea::cascadeSubWindows)
        ->setObjectName(QStringLiteral("miCascade"));
    window->addAction(QStringLiteral("Tile"), m_mdi, &QMdiArea::tileSubWindows)
        ->setObjectName(QStringLiteral("miTile"));
    // QMdiArea offers cascade and tile but nothing that lines up minimized windows, so this item
    // calls a method of the form.
    window->addAction(QStringLiteral("Arrange Icons"), this, &TMainForm::arrangeIcons)
        ->setObjectName(QStringLiteral("miArrangeIcons"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(QStringLiteral("Content"), this, [this] { showHelp(kHelpContext); })
        ->setObjectName(QStringLiteral("miContent"));
    help->addAction(QStringLiteral("About..."), this, &TMainForm::showAbout)
        ->setObjectName(QStringLiteral("miAbout"));
}

void TMainForm::createToolBars()
{
    QToolBar *standard = addToolBar(QStringLiteral("Standard"));
    standard->setObjectName(QStringLiteral("tbStandard"));
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    m_new->setIcon(icon(QStyle::SP_FileIcon));
    standard->addAction(m_new);
    // The action is not kept as a member, so it is found by the name createMenus() gave it;
    // changing only one of the two names would leave nothing to find.
    QAction *open = findChild<QAction *>(QStringLiteral("miOpen"));
    open->setIcon(icon(QStyle::SP_DialogOpenButton));
    standard->addAction(open);
    m_save->setIcon(icon(QStyle::SP_DialogSaveButton));
    standard->addAction(m_save);
    standard->addAction(m_print);
    standard->addSeparator();
    // The bar shows the same action as the Comm menu, so enabling it in refreshCommMenu() serves
    // both.
    QAction *send = m_commands.value(ECommand::Send);
    send->setIcon(icon(QStyle::SP_ArrowUp));
    standard->addAction(send);

    m_dialMenu = new QMenu(this);
    m_dialMenu->setObjectName(QStringLiteral("mnuDial"));
    // Rebuilt on opening, so a phone list changed in the settings shows without a restart.
    connect(m_dialMenu, &QMenu::aboutToShow, this, &TMainForm::rebuildDialList);
    m_dialButton = new QToolButton(this);
    m_dialButton->setObjectName(QStringLiteral("tbDial"));
    m_dialButton->setText(QStringLiteral("Dial"));
    m_dialButton->setMenu(m_dialMenu);
    // The button and its arrow work apart: a click on the button calls the dial handler with an
    // empty number, the arrow opens the list.
    m_dialButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_dialButton->setEnabled(false);
    connect(m_dialButton, &QToolButton::clicked, this, [this] {
        if (m_dial)
            m_dial(QString());
    });
    standard->addWidget(m_dialButton);
    // addCommand() needs a menu to create the action in. This one is not put in the menu bar;
    // Hang-up appears on the tool bar.
    QAction *hangUp = addCommand(new QMenu(this), ECommand::HangUp, QStringLiteral("Hang-up"),
                                 QStringLiteral("tbHangUp"));
    standard->addAction(hangUp);
    // A tool bar shows and hides its widgets through their actions only.
    m_modemPanelAction = standard->addWidget(m_modemPanel);

    QToolBar *format = addToolBar(QStringLiteral("Format"));
    format->setObjectName(QStringLiteral("tbFormat"));
    m_fontName = new QFontComboBox(this);
    m_fontName->setObjectName(QStringLiteral("cbFontName"));
    m_fontName->setWritingSystem(QFontDatabase::Latin);
    format->addWidget(m_fontName);
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("cbFontSize"));
    m_fontSize->setEditable(true);
    for (const int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72})
        m_fontSize->addItem(QString::number(size));
    format->addWidget(m_fontSize);
    const auto toggle = [this, format](const QString &text, const QString &name) {
        QAction *a = format->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        return a;
    };
    m_bold = toggle(QStringLiteral("B"), QStringLiteral("tbBold"));
    m_italic = toggle(QStringLiteral("I"), QStringLiteral("tbItalic"));
    m_underline = toggle(QStringLiteral("U"), QStringLiteral("tbUnderline"));
    format->addSeparator();
    // Two separate groups, so a horizontal and a vertical alignment can be on together. In each
    // group at most one button is checked, and clicking the checked one releases it.
    auto *horizontal = new QActionGroup(this);
    horizontal->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto *vertical = new QActionGroup(this);
    vertical->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    struct TAlignButton {
        const char *text;
        const char *name;
        EAlignIcon icon;
        QActionGroup *group;
    };
    const TAlignButton alignButtons[] = {
        {"Auto Left Align", "tbAlignLeft", EAlignIcon::Left, horizontal},
        {"Center Align", "tbAlignCenter", EAlignIcon::Center, horizontal},
        {"Right Align", "tbAlignRight", EAlignIcon::Right, horizontal},
        {"Scatter Align", "tbAlignScatter", EAlignIcon::Scatter, horizontal},
        {"Auto Top Align", "tbAlignTop", EAlignIcon::Top, vertical},
        {"Middle Align", "tbAlignMiddle", EAlignIcon::Middle, vertical},
        {"Bottom Align", "tbAlignBottom", EAlignIcon::Bottom, vertical},
    };
    for (const TAlignButton &b : alignButtons) {
        // The separator falls between the two groups because Top is the first vertical entry of
        // the table; moving that entry would move the separator.
        if (b.icon == EAlignIcon::Top)
            format->addSeparator();
        QAction *a = toggle(QString::fromLatin1(b.text), QString::fromLatin1(b.name));
        a->setIcon(alignIcon(b.icon));
        b.group->addAction(a);
    }
    format->addSeparator();
    m_colorList = new QComboBox(this);
    m_colorList->setObjectName(QStringLiteral("cbColorList"));
    m_colorList->setMinimumContentsLength(10);
    format->addWidget(m_colorList);

    addToolBarBreak();
    QToolBar *colors = addToolBar(QStringLiteral("Colours"));
    colors->setObjectName(QStringLiteral("tbColors"));
    // The panes were created without a parent; the tool bar takes ownership here.
    colors->addWidget(m_colorPanes);

    QToolBar *drawing = addToolBar(QStringLiteral("Drawing"));
    drawing->setObjectName(QStringLiteral("tbDrawing"));
    auto *tools = new QActionGroup(this);
    for (const auto &[text, name] :
         {std::pair{"Pencil", "tbPencil"}, std::pair{"Fill", "tbFill"},
          std::pair{"Pick", "tbAimCross"}, std::pair{"Snap", "tbSnap"}}) {
        QAction *a = drawing->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        tools->addAction(a);
    }
    // The group is exclusive by default, so after this one tool is checked at a time; without it
    // none would be chosen at start.
    tools->actions().constFirst()->setChecked(true);
    drawing->addSeparator();
    m_grid = drawing->addAction(QStringLiteral("Grid"));
    m_grid->setObjectName(QStringLiteral("tbGrid"));
    m_grid->setCheckable(true);
    // Use triggered, which a click sends but setChecked() does not. addDocument() sets the check
    // mark from a document's own signal, and with toggled that would be sent back to the
    // documents.
    connect(m_grid, &QAction::triggered, this, [this](bool on) {
        for (TDocumentWindow *doc : documents())
            doc->gridLines(on);
    });
}

void TMainForm::createStatusBar()
{
    for (int i = 0; i < 3; ++i) {
        m_textStatus[i] = new QLabel(this);
        m_textStatus[i]->setObjectName(QStringLiteral("sbText%1").arg(i));
        m_textStatus[i]->setMinimumWidth(90);
        statusBar()->addWidget(m_textStatus[i]);
    }
}

void TMainForm::setTextStatus(int panel, const QString &text)
{
    if (panel >= 0 && panel < 3)
        m_textStatus[panel]->setText(text);
}

void TMainForm::restoreSettings()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The default size is 1024 by 720, cut to the free area: with 800 by 600 available it is 800
    // by 600.
    const QSize defaultSize(std::min(1024, available.width()), std::min(720, available.height()));
    const TWindowGeometry geometry = loadWindowGeometry(m_store, available, defaultSize);
    // Set the normal size and place before maximizing, so the window has them to return to when
    // the user restores it.
    resize(geometry.normal.size());
    move(geometry.normal.topLeft());
    if (geometry.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_mdiChildMaximized = geometry.mdiChildMaximized;

    m_textStyle = loadDefaultTextStyle(m_store);
    QFont font(m_textStyle.fontName);
    // The box lists only some fonts, so the saved family may be missing from it; Times New Roman
    // then takes its place.
    if (m_fontName->findText(m_textStyle.fontName) < 0)
        font = QFont(QStringLiteral("Times New Roman"));
    m_fontName->setCurrentFont(font);
    m_fontSize->setCurrentText(QString::number(m_textStyle.fontSize));
    m_bold->setChecked(m_textStyle.fontStyle & 1);
    m_italic->setChecked(m_textStyle.fontStyle & 2);
    m_underline->setChecked(m_textStyle.fontStyle & 4);
    m_colorPanes->setPanelColor(TColorPanes::EPanel::FullFore, m_textStyle.foreColor);
    m_colorPanes->setPanelColor(TColorPanes::EPanel::FullBack, m_textStyle.backColor);

    // QColorDialog keeps its custom colours for the whole program, so setting them once here
    // serves the dialogs chooseFullColor() opens later.
    const QList<uint32_t> custom = loadCustomColors(m_store);
    for (int i = 0; i < custom.size(); ++i)
        QColorDialog::setCustomColor(i, colorOf(custom[i]));
}

void TMainForm::setCommandHandler(ECommand command, std::function<void()> handler)
{
    // An empty handler is allowed and disables the command, since refreshCommMenu() enables only
    // commands with a callable one.
    m_handlers.insert(command, std::move(handler));
    refreshCommMenu();
}

void TMainForm::setDialHandler(std::function<void(const QString &)> handler)
{
    m_dial = std::move(handler);
    m_dialButton->setEnabled(bool(m_dial));
}

void TMainForm::setDocumentFactory(TNewFileDlg::EKind kind, TDocumentFactory factory)
{
    m_factories.insert(kind, std::move(factory));
}

void TMainForm::setModemStatusSource(std::function<TModemCall()> source)
{
    m_modemStatus = std::move(source);
    refreshModemStatus();
}

void TMainForm::setLinkCountersSource(std::function<TLinkCounters()> source)
{
    m_linkCounters = std::move(source);
}

void TMainForm::setColorEditor(TColorEditor editor)
{
    m_colorEditor = std::move(editor);
}

void TMainForm::setInstanceServer(TInstanceServer *server)
{
    m_server = server;
    // To be called once per server: connections add up, so a second call would open a requested
    // file twice.
    connect(server, &TInstanceServer::openRequested, this,
            [this](const QString &path) { openFile(path); });
    connect(server, &TInstanceServer::activateRequested, this, &TMainForm::activate);
    connect(server, &TInstanceServer::helpRequested, this, &TMainForm::showHelp);
}

void TMainForm::activate()
{
    // raise() and activateWindow() do not bring back a minimized window, so restore it first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TMainForm::refreshCommMenu()
{
    const EProductTarget target = ProductTarget(m_config);
    // Spaces and case do not matter, so " jtag " matches; with no stored port the default COM1
    // applies.
    const bool jtag = m_store.text(kMainKey, QStringLiteral("ComPort"), QStringLiteral("COM1"))
                          .trimmed()
                          .compare(u"JTAG", Qt::CaseInsensitive) == 0;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        const ECommand c = it.key();
        // A command needs a handler to be enabled, and with the JTAG port Power ON, Restart and
        // Clear Memory stay disabled even then.
        bool enabled = bool(m_handlers.value(c));
        if (jtag &&
            (c == ECommand::PowerOn || c == ECommand::Restart || c == ECommand::ClearMemory))
            enabled = false;
        it.value()->setEnabled(enabled);
    }
    m_commands.value(ECommand::ConfigTarnet)->setVisible(false);
    // Sign Change Baudrate and Update Firmware are hidden only from end users.
    const bool trade = target != EProductTarget::EndUser;
    m_commands.value(ECommand::SignChangeBaudrate)->setVisible(trade);
    m_commands.value(ECommand::UpdateFirmware)->setVisible(trade);
}

void TMainForm::refreshFileMenu()
{
    const TDocumentWindow *active = activeDocument();
    m_close->setEnabled(active);
    m_saveAs->setEnabled(active);
    const QList<TDocumentWindow *> docs = documents();
    const bool anyModified = std::any_of(docs.cbegin(), docs.cend(),
                                         [](const TDocumentWindow *d) { return d->isModified(); });
    m_save->setEnabled(anyModified);
    m_saveAll->setEnabled(anyModified);
    m_print->setEnabled(active && active->kind() == TDocumentWindow::EKind::Text);
    rebuildRecentList();
}

void TMainForm::rebuildRecentList()
{
    // Later, not now: the rebuild may run inside the triggered signal of an entry.
    for (QAction *old : m_recentMenu->actions()) {
        m_recentMenu->removeAction(old);
        old->deleteLater();
    }
    const QStringList entries = TRecentFiles(m_store).entries();
    for (int i = 0; i < entries.size(); ++i) {
        QAction *a = m_recentMenu->addAction(TRecentFiles::caption(i, entries[i]));
        // The path travels with the item: captions of the 11th entry on carry two digits.
        const QString path = entries[i];
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m_recentMenu->setEnabled(!entries.isEmpty());
}

void TMainForm::addRecentFile(const QString &path)
{
    TRecentFiles(m_store).add(path);
    rebuildRecentList();
}

void TMainForm::openRecent(const QString &path)
{
    // A file that is already open is brought to the front instead of being opened a second time.
    // The paths are compared as text.
    for (TDocumentWindow *doc : documents()) {
        if (doc->filePath() == path) {
            m_mdi->setActiveSubWindow(subWindowOf(doc));
            return;
        }
    }
    openFile(path);
}

void TMainForm::showError(const QString &text)
{
    QMessageBox::critical(this, QStringLiteral("Error"), text);
}

TDocumentWindow *TMainForm::openFile(const QString &path)
{
    const QFileInfo info(path);
    // Also false for a folder, which gets the same message as a missing file.
    if (!info.isFile()) {
        showError(QStringLiteral("File not found."));
        return nullptr;
    }
    const auto kind = kindOfExtension(info.suffix());
    if (!kind) {
        showError(QStringLiteral("Unrecognized file type."));
        return nullptr;
    }
    // The absolute path keeps the document's file fixed if the current directory changes later.
    return createDocument(*kind, info.absoluteFilePath());
}

// Makes a document through the factory set for its kind and puts it in a subwindow. An empty path
// means a new document. A factory may return null, and then nothing is added and no message is
// shown here.
TDocumentWindow *TMainForm::createDocument(TNewFileDlg::EKind kind, const QString &filePath)
{
    const TDocumentFactory factory = m_factories.value(kind);
    if (!factory) {
        showError(QStringLiteral("This kind of document cannot be opened in this build."));
        return nullptr;
    }
    TDocumentWindow *doc = factory(filePath);
    if (!doc)
        return nullptr;
    addDocument(doc);
    // Runs after addDocument(), so the document is already in its subwindow and connected: a
    // changed() it sends from here reaches the File menu.
    doc->opened();
    refreshFileMenu();
    return doc;
}

void TMainForm::newDocument()
{
    TNewFileDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        createDocument(dialog.kind(), QString());
}

void TMainForm::openDialog()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), kOpenFilter);
    if (!path.isEmpty())
        openFile(path);
}

void TMainForm::addDocument(TDocumentWindow *document)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(document);
    // Closing deletes the subwindow and the document inside it, so documents() lists open
    // documents only and pointers to a closed one are no longer valid.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(document, &TDocumentWindow::changed, this, &TMainForm::refreshFileMenu);
    connect(document, &TDocumentWindow::gridLinesToggled, m_grid, &QAction::setChecked);
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) {
                // A minimized window leaves the flag alone, so it keeps the last state that was
                // maximized or normal. The next document opens in that state and the destructor
                // saves it.
                if (!(now & Qt::WindowMinimized))
                    m_mdiChildMaximized = now & Qt::WindowMaximized;
            });
    // destroyed is sent while the subwindow is being taken apart; the zero timer puts the refresh
    // off until the event loop runs again, when it is gone.
    connect(sub, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &TMainForm::refreshFileMenu); });
    if (m_mdiChildMaximized)
        sub->showMaximized();
    else
        sub->show();
    m_mdi->setActiveSubWindow(sub);
}

QList<TDocumentWindow *> TMainForm::documents() const
{
    QList<TDocumentWindow *> docs;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        // The cast skips a subwindow that is empty or holds some other widget.
        if (auto *doc = qobject_cast<TDocumentWindow *>(sub->widget()))
            docs << doc;
    }
    return docs;
}

TDocumentWindow *TMainForm::activeDocument() const
{
    // currentSubWindow() still answers while the program is in the background, when
    // activeSubWindow() may give null.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<TDocumentWindow *>(sub->widget()) : nullptr;
}

QMdiSubWindow *TMainForm::subWindowOf(const TDocumentWindow *document) const
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() == document)
            return sub;
    }
    return nullptr;
}

bool TMainForm::closeAllDocuments()
{
    m_mdi->closeAllSubWindows();
    // A document that refuses to close stays open, so an empty list means that none refused.
    return documents().isEmpty();
}

void TMainForm::signSpecificationChanged()
{
    // The type is stored and the panes rebuilt before the documents hear of the change, so they
    // find the new colours in place.
    m_colorType = signColorType(m_store, m_config);
    m_colorPanes->build(m_colorType);
    for (TDocumentWindow *doc : documents())
        doc->signSpecChanged();
}

void TMainForm::chooseFullColor(int panel)
{
    const auto which = TColorPanes::EPanel(panel);
    const uint32_t current = m_colorPanes->panelColor(which);
    std::optional<uint32_t> chosen;
    // Type 8 uses the standard dialog, and so do other types while no editor is set. If no colour
    // comes out of it, the panel stays as it was.
    if (m_colorType != 8 && m_colorEditor) {
        chosen = m_colorEditor(m_colorType, current);
    } else {
        QColorDialog dialog(colorOf(current), this);
        if (dialog.exec() == QDialog::Accepted)
            chosen = bgrOf(dialog.selectedColor());
        if (chosen && m_colorType == 8) {
            for (int i = 0; i < QColorDialog::customCount() && i < kCustomColorCount; ++i) {
                const QColor c = QColorDialog::customColor(i);
                // Opaque white is what QColorDialog puts in unused slots, so such a slot is not
                // written to the settings.
                if (c.rgba() != 0xFFFFFFFFu)
                    saveCustomColor(m_store, i, bgrOf(c));
            }
        }
    }
    if (chosen)
        m_colorPanes->setPanelColor(which, *chosen);
}

void TMainForm::rebuildDialList()
{
    m_dialMenu->clear();
    // One entry per line of text. Blank lines are skipped, so an empty setting, which splits into
    // one empty string, gives an empty menu.
    const QStringList numbers =
        m_store.text(kMainKey, QStringLiteral("PhoneList"), QString()).split(QLatin1Char('\n'));
    for (const QString &line : numbers) {
        const QString caption = line.trimmed();
        if (caption.isEmpty())
            continue;
        // The menu shows the trimmed line as it stands; only at the click does dialableNumber()
        // derive what is dialled from it.
        connect(m_dialMenu->addAction(caption), &QAction::triggered, this, [this, caption] {
            if (m_dial)
                m_dial(dialableNumber(caption));
        });
    }
}

void TMainForm::refreshModemStatus()
{
    // Without a source a default-made call stands in for the state, so the panel can be refreshed
    // before setModemStatusSource() is called.
    const TModemCall call = m_modemStatus ? m_modemStatus() : TModemCall{};
    m_modemPanel->showStatus(call, QDateTime::currentDateTime());
    m_modemPanelAction->setVisible(call.connected);
}

void TMainForm::arrangeIcons()
{
    // Lines the minimized windows up along the bottom edge from the left. In an area 600 high, two
    // windows of 160 by 30 go to (0, 570) and (160, 570).
    int x = 0;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        sub->move(x, m_mdi->viewport()->height() - size.height());
        x += size.width();
    }
}

void TMainForm::applicationStateChanged(Qt::ApplicationState state)
{
    // Only the active document is told that the program came to the front; in any other state all
    // documents are told, so appDeactivated() can reach a document that had no appActivated()
    // before it.
    if (state == Qt::ApplicationActive) {
        if (TDocumentWindow *doc = activeDocument())
            doc->appActivated();
    } else {
        for (TDocumentWindow *doc : documents())
            doc->appDeactivated();
    }
}

void TMainForm::helpRequestedByKey()
{
    showHelp(helpContextOf(QApplication::focusWidget(), kHelpContext));
}

void TMainForm::showHelp(int context)
{
    const QString request = QStringLiteral("help=%1").arg(context);
    // Try the running help window first; -1 means there is none. If the request cannot be
    // delivered, the help program is started with the same request on its command line.
    if (m_server && m_server->HelpWindow() != -1 && m_server->sendToHelp(request))
        return;
    // Failures of the help program are not reported.
    const QString program = helpPath(m_config) + QStringLiteral("/korhelp");
    QProcess::startDetached(program, {QStringLiteral("attach=%1").arg(ownHandle()), request});
}

void TMainForm::showAbout()
{
    const bool manufacturer = ProductTarget(m_config) == EProductTarget::Manufacturer;
    // The counters are read once here and do not change while the box is open.
    TAboutForm about(programTitle(), fileVersion(), manufacturer,
                     m_linkCounters ? m_linkCounters() : TLinkCounters{}, this);
    about.exec();
    // The typed text is parsed only after the box has closed. When applyAboutCommand() returns
    // true the Comm menu is refreshed, because its items depend on the store and the configuration
    // passed in.
    const TAboutCommand command = parseAboutCommand(about.command(), targetCommandWord(m_config));
    if (applyAboutCommand(command, m_store, m_config))
        refreshCommMenu();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Documents come first because one may refuse, which cancels the exit. The help window and the
    // call are touched only after that, so a cancelled exit leaves both as they were.
    if (!closeAllDocuments()) {
        event->ignore();
        return;
    }
    if (m_server)
        m_server->closeHelp();
    // The hang-up shows its own window and returns once the call is down, the event loop
    // running meanwhile. Waiting on after it would never end when it could not put the call
    // down (stopped by the user): the port then closes with the program, which drops it.
    const auto hangUp = m_handlers.value(ECommand::HangUp);
    // The call state is asked for only if a handler and a source are set. A connected call is
    // dropped through the same handler as the tool bar button.
    if (hangUp && m_modemStatus && m_modemStatus().connected) {
        try {
            hangUp();
        } catch (...) {
            // A failed hang-up does not keep the program open.
        }
    }
    event->accept();
}

} // namespace sg
