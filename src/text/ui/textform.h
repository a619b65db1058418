#pragma once

#include "shell/ui/documentwindow.h"
#include "text/pagesettings.h"
#include "text/sgfont.h"

#include <QSize>
#include <QString>

#include <memory>

class QAction;
class QActionGroup;
class QMenu;

namespace sg {

class TGlyphProvider;
class TMainForm;
class TSettingsStore;
class TSGEdit;
class TSGEditView;
class TTextSendDocument;

// The document window of a text message: the editor filling the window, its menus and
// dialogs, tied to the main window's font, colour and alignment controls and status bar.
class TTextForm : public TDocumentWindow {
    Q_OBJECT
public:
    static constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};
    // The window's size until one is stored.
    static constexpr int kDefaultWidth = 480;
    static constexpr int kDefaultHeight = 320;

    TTextForm(TMainForm &main, TSettingsStore &store, TGlyphProvider &glyphs,
              QWidget *parent = nullptr);
    // A new window, or one holding the file; null (with the message shown) when the file
    // cannot be read, so that no window is bound to it.
    static TTextForm *Create(TMainForm &main, TSettingsStore &store, TGlyphProvider &glyphs,
                             const QString &path);
    // Writes the window's size and zoom.
    ~TTextForm() override;

    // Reads the document from a file; false, with the message shown, when it cannot be read
    // (the window then holds nothing of it and is not bound to the file).
    bool load(const QString &path);

    bool save() override;
    bool saveAs() override;
    void opened() override;
    QString filePath() const override { return m_filePath; }
    bool isUntitled() const { return m_untitled; }
    // The text's pages and schedule; the sent flag is this window's.
    TSendDocument *sendDocument() override;
    void print() override;
    void signSpecChanged() override;
    void appActivated() override;

    TSGEditView &view() const { return *m_view; }
    TSGEdit &edit() const;
    // Writes the document to path; false with a message when it fails.
    bool saveTo(const QString &path);
    // Every page's picture under the names that follow the chosen one; false with a message
    // when one cannot be written.
    bool saveAllPageImages(const QString &chosenPath);
    bool saveCurrentPageImage(const QString &path);
    int currentPage() const { return m_status.Page; }
    void insertPicture(const QImage &picture);
    void setZoom(int percent);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void connectMainWindow();
    void applyInitialSettings();
    void updateCaption();
    void updateEditMenu();
    void updateZoomItems();
    void contentChanged();
    void showStatus(int page, int pageCount, int line, int column, bool overwrite);
    void showFont();
    void showColor();
    void showPageSettings();
    TSGFont fontOfControls() const;
    void takeMainFont();
    void takeMainColor();
    void alignmentClicked();
    void pageSetup();
    void wordWrapToggled(bool on);
    void tabSize();
    void insertImage();
    void askCurrentPageImage();
    void askAllPageImages();
    bool isActiveDocument() const;
    int colorType() const;
    void applyPageSettings(const TSGPageSettings &settings);
    void changePageSettings(const TSGPageSettings &settings);
    void showError(const QString &text);

    TMainForm &m_main;
    TSettingsStore &m_store;
    TSGEditView *m_view;
    QString m_filePath;
    bool m_untitled = true;
    QSize m_initialSize;
    struct TStatus {
        int Page = 1, PageCount = 1, Line = 1, Column = 1;
        bool Overwrite = false;
    } m_status;
    bool m_updatingControls = false;
    QMenu *m_editMenu = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QActionGroup *m_zoomGroup = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_wordWrap = nullptr;
    QMenu *m_popup = nullptr;
    std::unique_ptr<TTextSendDocument> m_send;
};

} // namespace sg
