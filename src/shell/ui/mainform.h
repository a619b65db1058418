#pragma once

#include "platform/configini.h"
#include "shell/modemstatus.h"
#include "shell/shellsettings.h"
#include "shell/ui/aboutform.h"
#include "shell/ui/newfiledlg.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolButton;

namespace sg {

class TColorPanes;
class TDocumentWindow;
class TInstanceServer;
class TModemStatusPanel;
class TProgressForm;
class TSettingsStore;

// The program's frame: menus, tool bars, colour panes and the documents in a multiple-
// document area. Sign commands and document kinds of other parts of the program plug in
// through handlers and factories; an item without one stays disabled.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    enum class ECommand {
        SignSpecification,
        InstallFonts,
        SetupComm,
        ConfigTarnet,
        QuickSend,
        Send,
        AdjustTime,
        SignInfo,
        SignSnapshot,
        SignBrightness,
        SignTemperatureOffset,
        SignConfig,
        SignChangeBaudrate,
        PowerOff,
        PowerOn,
        Restart,
        ClearMemory,
        UpdateFirmware,
        FileManager,
        FactoryDefaults,
        HangUp,
    };
    using TDocumentFactory = std::function<TDocumentWindow *(const QString &filePath)>;
    using TColorEditor = std::function<std::optional<uint32_t>(int colorType, uint32_t color)>;

    static constexpr int kHelpContext = 1;

    TMainForm(TSettingsStore &store, TConfigIni config, QWidget *parent = nullptr);
    // Writes the version, the window's place and the default text style.
    ~TMainForm() override;

    static QString programTitle();

    void setCommandHandler(ECommand command, std::function<void()> handler);
    // Dials the number picked from the Dial list; empty for the Dial button itself.
    void setDialHandler(std::function<void(const QString &number)> handler);
    // filePath is empty for a new document.
    void setDocumentFactory(TNewFileDlg::EKind kind, TDocumentFactory factory);
    void setModemStatusSource(std::function<TModemCall()> source);
    void setLinkCountersSource(std::function<TLinkCounters()> source);
    // The colour editors of types 4..7; without one the platform's colour dialog is used.
    void setColorEditor(TColorEditor editor);
    const TColorEditor &colorEditor() const { return m_colorEditor; }
    // Serves help and the requests of other programs.
    void setInstanceServer(TInstanceServer *server);
    void setProgressForm(TProgressForm *form) { m_progressForm = form; }
    TProgressForm *progressForm() const { return m_progressForm; }

    // Opens a file as a document by its extension; null with a message when it cannot.
    TDocumentWindow *openFile(const QString &path);
    // Shows the New dialog and creates the chosen document.
    void newDocument();
    TDocumentWindow *createDocument(TNewFileDlg::EKind kind, const QString &filePath);
    // Puts a document into the frame.
    void addDocument(TDocumentWindow *document);
    QList<TDocumentWindow *> documents() const;
    TDocumentWindow *activeDocument() const;
    bool closeAllDocuments();

    void addRecentFile(const QString &path);
    void refreshFileMenu();
    void refreshCommMenu();
    // Shows the modem call as the status source has it now (the clock does so every second).
    void refreshModemStatus();
    // The sign specification was confirmed: new colour panes, every document told.
    void signSpecificationChanged();
    int colorType() const { return m_colorType; }
    TColorPanes *colorPanes() const { return m_colorPanes; }

    // Help for a context: starts the help program or hands the context to it.
    void showHelp(int context);
    void showAbout();
    void setTextStatus(int panel, const QString &text);

    bool mdiChildMaximized() const { return m_mdiChildMaximized; }
    QAction *commandAction(ECommand command) const { return m_commands.value(command); }
    QMdiArea *mdiArea() const { return m_mdi; }

Q_SIGNALS:
    // A colour panel changed: the active document takes the colours.
    void colorSelectionChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void restoreSettings();
    QAction *addCommand(QMenu *menu, ECommand command, const QString &caption, const QString &name,
                        const QKeySequence &shortcut = {});
    void openDialog();
    void openRecent(const QString &path);
    void rebuildRecentList();
    void rebuildDialList();
    void arrangeIcons();
    void applicationStateChanged(Qt::ApplicationState state);
    void chooseFullColor(int panel);
    void helpRequestedByKey();
    void showError(const QString &text);
    void activate();
    QMdiSubWindow *subWindowOf(const TDocumentWindow *document) const;

    TSettingsStore &m_store;
    TConfigIni m_config;
    QMdiArea *m_mdi;
    TColorPanes *m_colorPanes;
    TModemStatusPanel *m_modemPanel;
    QAction *m_modemPanelAction = nullptr;
    QTimer *m_modemClock;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_commMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_dialMenu = nullptr;
    QToolButton *m_dialButton = nullptr;
    QAction *m_close = nullptr;
    QAction *m_save = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_saveAll = nullptr;
    QAction *m_print = nullptr;
    QAction *m_new = nullptr;
    QAction *m_grid = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QComboBox *m_colorList = nullptr;
    QLabel *m_textStatus[3] = {};
    QHash<ECommand, QAction *> m_commands;
    QHash<ECommand, std::function<void()>> m_handlers;
    QHash<TNewFileDlg::EKind, TDocumentFactory> m_factories;
    std::function<void(const QString &)> m_dial;
    std::function<TModemCall()> m_modemStatus;
    std::function<TLinkCounters()> m_linkCounters;
    TColorEditor m_colorEditor;
    TInstanceServer *m_server = nullptr;
    TProgressForm *m_progressForm = nullptr;
    TDefaultTextStyle m_textStyle;
    int m_colorType = 1;
    bool m_mdiChildMaximized = false;
};

} // namespace sg
