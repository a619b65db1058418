/*
 * Joins one text editor view to the main window as a document window, with its own menus, file
 * handling, page images and printing. The font, color and alignment controls and the status line
 * belong to the main window and are shared by the open text windows, so handlers that read or
 * write them first check that this window is the active document. View signals flow out to the
 * controls through the show methods, and user changes flow back through the take methods and
 * alignmentClicked. m_updatingControls keeps the first direction from setting off the second, and
 * m_status keeps the last reported position for when the window becomes active again.
 */
#include "text/ui/textform.h"

#include "base/errors.h"
#include "platform/settingsstore.h"
#include "shell/ui/colorpanes.h"
#include "shell/ui/mainform.h"
#include "signops/textsenddocument.h"
#include "text/colorkinds.h"
#include "text/colorlist.h"
#include "text/colortype.h"
#include "text/pageimagenames.h"
#include "text/sgbitmap.h"
#include "text/textwindowsettings.h"
#include "text/ui/pagesetupdlg.h"
#include "text/ui/printtextdlg.h"
#include "text/ui/settabdlg.h"
#include "text/ui/sgeditview.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QSaveFile>
#include <QVBoxLayout>

#include <iterator>

namespace sg {
namespace {

const QString kSaveFilter = QStringLiteral("SG Rich Text (*.sgt)");
const QString kBitmapFilter = QStringLiteral("Bitmap (*.bmp)");
const QString kPictureFilter = QStringLiteral("Images (*.bmp *.gif *.png *.jpg *.jpeg)");

// Ties an alignment action of the main window, found by its object name, to the page setting it
// stands for: HorzAlign when horizontal is true, otherwise VertAlign. The table below serves
// connecting, showing and reading the buttons, so a new button needs only a row there.
struct TAlignButton {
    const char *name;
    bool horizontal;
    uint8_t value;
};
constexpr TAlignButton kAlignButtons[] = {
    {"tbAlignLeft", true, haLeft},      {"tbAlignCenter", true, haCenter},
    {"tbAlignRight", true, haRight},    {"tbAlignScatter", true, haScatter},
    {"tbAlignTop", false, vaTop},       {"tbAlignMiddle", false, vaMiddle},
    {"tbAlignBottom", false, vaBottom},
};

// The main window's controls are found by name: they belong to the main window, which
// hands out no pointers to them.
template <typename T> T *mainChild(const TMainForm &main, const char *name)
{
    // Null when the main window has no child of that type and name; callers test for it and skip
    // the control.
    return main.findChild<T *>(QString::fromLatin1(name));
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// leaves an existing file as it was. A null image fails in save and gives false.
bool writeImage(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "BMP") && file.commit();
}

} // namespace

TTextForm::TTextForm(TMainForm &main, TSettingsStore &store, TGlyphProvider &glyphs,
                     QWidget *parent)
    : TDocumentWindow(EKind::Text, parent), m_main(main), m_store(store),
      m_view(new TSGEditView(glyphs, this))
{
    setObjectName(QStringLiteral("TextForm"));
    m_view->setObjectName(QStringLiteral("SGEdit"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The menus come first: the bar is looked up by name just below, and showPageSettings,
    // connected further down, needs m_wordWrap to exist.
    createMenus();
    layout->setMenuBar(findChild<QMenuBar *>(QStringLiteral("mnuText")));

    connect(m_view, &TSGEditView::ContentChanged, this, &TTextForm::contentChanged);
    connect(m_view, &TSGEditView::StatusChanged, this, &TTextForm::showStatus);
    connect(m_view, &TSGEditView::FontChanged, this, &TTextForm::showFont);
    connect(m_view, &TSGEditView::ColorChanged, this, &TTextForm::showColor);
    connect(m_view, &TSGEditView::PageSettingsChanged, this, &TTextForm::showPageSettings);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_view->mapToGlobal(at)); });

    // Runs after the view is connected, so what the first Refresh reports reaches the slots above.
    applyInitialSettings();
    connectMainWindow();
    updateCaption();
}

// Returns null when the file cannot be loaded; load has then already shown the error and the form
// is destroyed here. On success the caller takes over the pointer. An empty path gives an untitled
// document.
TTextForm *TTextForm::Create(TMainForm &main, TSettingsStore &store, TGlyphProvider &glyphs,
                             const QString &path)
{
    auto form = std::make_unique<TTextForm>(main, store, glyphs);
    if (!path.isEmpty() && !form->load(path))
        return nullptr;
    return form.release();
}

TTextForm::~TTextForm()
{
    // Inside the main window the maximized or minimized state is that of the surrounding frame,
    // while the size stored is this window's own. The view is a child widget and still exists
    // here, since Qt deletes children after this body.
    const QWidget *frame = parentWidget() ? parentWidget() : this;
    const bool normal = !frame->isMaximized() && !frame->isMinimized();
    SaveTextWindowState(m_store, {width(), height(), m_view->Zoom()}, normal);
}

TSGEdit &TTextForm::edit() const
{
    return m_view->Edit();
}

void TTextForm::createMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuText"));
    // Makes a named action and connects it to a lambda or a member function. A shortcut set here
    // works only while the focus is within this window, so the same key in another text window is
    // not ambiguous.
    const auto item = [this](QMenu *menu, const char *caption, const char *name,
                             const QKeySequence &key, auto slot) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("mnuEdit"));
    m_undo = item(m_editMenu, "Undo", "miUndo", QKeySequence(Qt::CTRL | Qt::Key_Z),
                  [this] { m_view->Undo(); });
    m_redo = item(m_editMenu, "Redo", "miRedo", QKeySequence(Qt::CTRL | Qt::Key_Y),
                  [this] { m_view->Redo(); });
    m_editMenu->addSeparator();
    m_cut = item(m_editMenu, "Cut", "miCut", QKeySequence(Qt::CTRL | Qt::Key_X),
                 [this] { m_view->Cut(); });
    m_copy = item(m_editMenu, "Copy", "miCopy", QKeySequence(Qt::CTRL | Qt::Key_C),
                  [this] { m_view->Copy(); });
    m_paste = item(m_editMenu, "Paste", "miPaste", QKeySequence(Qt::CTRL | Qt::Key_V),
                   [this] { m_view->Paste(); });
    item(m_editMenu, "Clear", "miClear", QKeySequence(Qt::Key_Delete),
         [this] { m_view->ClearSelection(); });
    m_editMenu->addSeparator();
    item(m_editMenu, "Select All", "miSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
         [this] { m_view->SelectAll(); });
    // The editor takes its own keys; the items serve the mouse.
    for (QAction *a : m_editMenu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    connect(m_editMenu, &QMenu::aboutToShow, this, &TTextForm::updateEditMenu);

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QMenu *zoom = view->addMenu(QStringLiteral("Zoom"));
    zoom->setObjectName(QStringLiteral("mnuZoom"));
    // An action group is exclusive by default, so picking one zoom step unchecks the one before.
    // Each action carries its percentage as data, which updateZoomItems compares with the view's
    // zoom.
    m_zoomGroup = new QActionGroup(this);
    for (const int percent : kZoomSteps) {
        QAction *a = zoom->addAction(QStringLiteral("%1%").arg(percent));
        a->setObjectName(QStringLiteral("miZoom%1").arg(percent));
        a->setCheckable(true);
        a->setData(percent);
        m_zoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, percent] { setZoom(percent); });
    }
    zoom->addSeparator();
    // Goes to the first step above the current zoom, so a zoom lying between two steps moves to
    // its upper neighbor. This relies on kZoomSteps being in ascending order. At or above the last
    // step nothing happens.
    m_zoomIn = item(zoom, "Zoom In", "miZoomIn", {}, [this] {
        for (const int percent : kZoomSteps) {
            if (percent > m_view->Zoom())
                return setZoom(percent);
        }
    });
    // Walks the steps from the largest down, so the first one below the current zoom is also the
    // nearest.
    m_zoomOut = item(zoom, "Zoom Out", "miZoomOut", {}, [this] {
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
            if (*it < m_view->Zoom())
                return setZoom(*it);
        }
    });

    QMenu *insert = bar->addMenu(QStringLiteral("&Insert"));
    insert->setObjectName(QStringLiteral("mnuInsert"));
    // The symbol and field dialogs are not part of this window yet: their items stay disabled.
    const auto waiting = [insert](const char *caption, const char *name) {
        QAction *a = insert->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(false);
        return a;
    };
    waiting("Symbol", "miSymbol")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    item(insert, "Image", "miImage", {}, &TTextForm::insertImage);
    waiting("Date && Time", "miDateTime");
    waiting("Sensors (Temperature,Humidity,Dew Point)", "miSensors");
    waiting("Counter", "miCounter");

    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    item(options, "Page Setup", "miPageSetup", {}, &TTextForm::pageSetup);
    // Connected through triggered, which fires for the user's click and not for setChecked.
    // showPageSettings can therefore update the check mark without calling wordWrapToggled.
    m_wordWrap = item(options, "Word Wrap", "miWordWrap", {}, &TTextForm::wordWrapToggled);
    m_wordWrap->setCheckable(true);
    item(options, "TAB Size", "miTabSize", {}, &TTextForm::tabSize);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    item(m_popup, "Save Current Page's Image", "miSaveCurrentPageImage", {},
         &TTextForm::askCurrentPageImage);
    item(m_popup, "Save All Pages' Images", "miSaveAllPageImages", {},
         &TTextForm::askAllPageImages);
}

// Sets up an empty document from the stored settings. The history is cleared after the font and
// page settings are in place, so undo cannot go back into the setup, and setModified(false) comes
// last so that nothing reported on the way leaves the new document marked as changed.
void TTextForm::applyInitialSettings()
{
    TSGEdit &e = edit();
    ReloadSignColorSettings();
    // New text takes the main window's current font.
    e.SelectedFont = fontOfControls();
    // Uses applyPageSettings and not changePageSettings, as settings just read from the store need
    // no writing back.
    applyPageSettings(LoadNewPageSettings(m_store, e.Layout.PageSettings(), colorType()));
    e.ClearHistory();
    const TTextWindowState state = LoadTextWindowState(m_store);
    // Both sides must be positive for the stored size to count; a width of 500 with a height of 0
    // gives the default size. opened() uses m_initialSize again once the frame exists.
    m_initialSize = state.Width > 0 && state.Height > 0 ? QSize(state.Width, state.Height)
                                                        : QSize(kDefaultWidth, kDefaultHeight);
    resize(m_initialSize);
    setZoom(state.Zoom);
    m_view->Refresh();
    setModified(false);
}

// Settings the edit refuses by throwing are reported to the user here and the exception goes no
// further. The view is refreshed in both cases.
void TTextForm::applyPageSettings(const TSGPageSettings &settings)
{
    try {
        edit().SetPageSettings(settings);
    } catch (const Exception &error) {
        showError(error.message());
    }
    m_view->Refresh();
}

// A setting the user chose also becomes the one new windows start with.
void TTextForm::changePageSettings(const TSGPageSettings &settings)
{
    applyPageSettings(settings);
    // Reads the settings back from the layout instead of using the argument, so the store gets
    // what the edit really holds, even after applyPageSettings has reported an error.
    SaveNewPageSettings(m_store, edit().Layout.PageSettings(), edit().SelectedColor);
}

int TTextForm::colorType() const
{
    return m_main.colorType();
}

// Text windows connect to the same main window controls, so a click reaches the inactive ones too.
// This test is what keeps them from changing their text.
bool TTextForm::isActiveDocument() const
{
    return m_main.activeDocument() == this;
}

// Connects the shared controls to this window. With this as the receiver, Qt drops the connections
// when the window is destroyed. The font and size boxes also signal when code changes them, which
// is why showFont raises m_updatingControls; triggered and activated come from the user only.
void TTextForm::connectMainWindow()
{
    if (auto *name = mainChild<QFontComboBox>(m_main, "cbFontName"))
        connect(name, &QFontComboBox::currentFontChanged, this, &TTextForm::takeMainFont);
    if (auto *size = mainChild<QComboBox>(m_main, "cbFontSize"))
        connect(size, &QComboBox::currentTextChanged, this, &TTextForm::takeMainFont);
    for (const char *name : {"tbBold", "tbItalic", "tbUnderline"}) {
        if (auto *a = mainChild<QAction>(m_main, name))
            connect(a, &QAction::triggered, this, &TTextForm::takeMainFont);
    }
    for (const TAlignButton &b : kAlignButtons) {
        if (auto *a = mainChild<QAction>(m_main, b.name))
            connect(a, &QAction::triggered, this, &TTextForm::alignmentClicked);
    }
    if (auto *list = mainChild<QComboBox>(m_main, "cbColorList"))
        connect(list, &QComboBox::activated, this, &TTextForm::takeMainColor);
    connect(&m_main, &TMainForm::colorSelectionChanged, this, &TTextForm::takeMainColor);
    connect(m_main.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // The signal carries null when no subwindow is active, and it also arrives for other
        // documents.
        if (sub && sub->widget() == this)
            appActivated();
    });
}

// Loads this window's state into the shared controls, which may still show another document's. The
// color list is filled before showColor runs, because that selects an entry by index and checks it
// against the list's count.
void TTextForm::appActivated()
{
    if (auto *list = mainChild<QComboBox>(m_main, "cbColorList")) {
        // Clearing and refilling changes the current index; the blocker keeps those passing values
        // from the list's listeners.
        const QSignalBlocker block(list);
        list->clear();
        for (const int kind : ColorListKinds(colorType()))
            list->addItem(ColorKindName(kind));
    }
    showFont();
    showColor();
    showPageSettings();
    // Repeats the last status, since showStatus only stored it while the window was inactive.
    showStatus(m_status.Page, m_status.PageCount, m_status.Line, m_status.Column,
               m_status.Overwrite);
}

// Starts from the edit's current font and overwrites what the controls can tell, so a missing
// control leaves its part unchanged. A size text such as "abc", "0" or "1200" is ignored, because
// only whole numbers from 1 to 1000 are taken.
TSGFont TTextForm::fontOfControls() const
{
    TSGFont font = edit().SelectedFont;
    if (const auto *name = mainChild<QFontComboBox>(m_main, "cbFontName"))
        font.Name = name->currentFont().family();
    if (const auto *size = mainChild<QComboBox>(m_main, "cbFontSize")) {
        bool ok = false;
        const int points = size->currentText().trimmed().toInt(&ok);
        if (ok && points > 0 && points <= 1000)
            font.Size = points;
    }
    font.Charset = 1;
    // Only strikeout is carried over, as no button is read for it. Bold, italic and underline
    // start cleared and are set again from their buttons, so a released button removes its style.
    uint8_t style = font.Style & TSGFont::fsStrikeOut;
    const auto down = [this](const char *n) {
        const QAction *a = mainChild<QAction>(m_main, n);
        return a && a->isChecked();
    };
    style |= down("tbBold") ? TSGFont::fsBold : 0;
    style |= down("tbItalic") ? TSGFont::fsItalic : 0;
    style |= down("tbUnderline") ? TSGFont::fsUnderline : 0;
    font.Style = style;
    return font;
}

void TTextForm::takeMainFont()
{
    if (m_updatingControls || !isActiveDocument())
        return;
    const TSGFont font = fontOfControls();
    // An unchanged font is skipped only without a selection. The text of a selection can differ
    // from SelectedFont, so there the font is applied even when the two are equal.
    if (font.Equals(edit().SelectedFont) && !edit().HasSelection())
        return;
    edit().SetFontOfSelection(font);
    m_view->Refresh();
}

// Turns the list's row into a color kind with ColorListKind, taking row 0 when there is no list.
// The two panel colors are passed along whatever the kind is.
void TTextForm::takeMainColor()
{
    if (m_updatingControls || !isActiveDocument())
        return;
    const auto *list = mainChild<QComboBox>(m_main, "cbColorList");
    const int kind = ColorListKind(colorType(), list ? list->currentIndex() : 0);
    const TColorPanes *panes = m_main.colorPanes();
    edit().SetColorOfSelection(kind, panes->panelColor(TColorPanes::EPanel::FullFore),
                               panes->panelColor(TColorPanes::EPanel::FullBack));
    m_view->Refresh();
}

void TTextForm::showFont()
{
    if (!isActiveDocument())
        return;
    // Setting the name makes the font box signal while the size box still shows the old size.
    // Without the flag takeMainFont would answer at once and write that mix of new name and old
    // size into the edit.
    m_updatingControls = true;
    const TSGFont &font = edit().SelectedFont;
    if (auto *name = mainChild<QFontComboBox>(m_main, "cbFontName")) {
        // A font the box does not list leaves its present entry standing.
        if (name->findText(font.Name) >= 0)
            name->setCurrentFont(QFont(font.Name));
    }
    if (auto *size = mainChild<QComboBox>(m_main, "cbFontSize"))
        size->setCurrentText(QString::number(font.Size));
    const auto set = [this](const char *n, bool on) {
        if (auto *a = mainChild<QAction>(m_main, n))
            a->setChecked(on);
    };
    set("tbBold", font.Style & TSGFont::fsBold);
    set("tbItalic", font.Style & TSGFont::fsItalic);
    set("tbUnderline", font.Style & TSGFont::fsUnderline);
    m_updatingControls = false;
}

// Shows the edit's color in the main window. The panels are changed only for the custom kind,
// whose two colors are held by the edit itself.
void TTextForm::showColor()
{
    if (!isActiveDocument())
        return;
    m_updatingControls = true;
    const TSGEdit &e = edit();
    if (e.SelectedColor == kCustomColorKind) {
        m_main.colorPanes()->setPanelColor(TColorPanes::EPanel::FullFore, e.CustomForeColor);
        m_main.colorPanes()->setPanelColor(TColorPanes::EPanel::FullBack, e.CustomBackColor);
    }
    if (auto *list = mainChild<QComboBox>(m_main, "cbColorList")) {
        // A kind without a row in the current list leaves the selection alone.
        const int index = ColorListIndex(colorType(), e.SelectedColor);
        if (index >= 0 && index < list->count())
            list->setCurrentIndex(index);
    }
    m_updatingControls = false;
}

// The word wrap item belongs to this window and is kept right even while it is inactive; the
// alignment buttons are shared and wait for the active check. Setting them does not call
// alignmentClicked, which listens to triggered.
void TTextForm::showPageSettings()
{
    const TSGPageSettings &s = edit().Layout.PageSettings();
    m_wordWrap->setChecked(s.WordWrap);
    if (!isActiveDocument())
        return;
    for (const TAlignButton &b : kAlignButtons) {
        if (auto *a = mainChild<QAction>(m_main, b.name))
            a->setChecked((b.horizontal ? s.HorzAlign : s.VertAlign) == b.value);
    }
}

// Rebuilds both alignments from the state of all the buttons, not just the clicked one. Each
// direction starts as auto and stays so when none of its buttons is down: with only tbAlignRight
// checked the result is haRight and vaAuto. If two buttons of one direction were down, the later
// table row would win.
void TTextForm::alignmentClicked()
{
    if (!isActiveDocument())
        return;
    TSGPageSettings s = edit().Layout.PageSettings();
    s.HorzAlign = haAuto;
    s.VertAlign = vaAuto;
    for (const TAlignButton &b : kAlignButtons) {
        const auto *a = mainChild<QAction>(m_main, b.name);
        if (a && a->isChecked())
            (b.horizontal ? s.HorzAlign : s.VertAlign) = b.value;
    }
    changePageSettings(s);
}

void TTextForm::showStatus(int page, int pageCount, int line, int column, bool overwrite)
{
    // Stored before the active check, because appActivated shows it later and the page image
    // commands take the current page from it.
    m_status = {page, pageCount, line, column, overwrite};
    if (!isActiveDocument())
        return;
    m_main.setTextStatus(0, QStringLiteral("Page %1/%2").arg(page).arg(pageCount));
    m_main.setTextStatus(1, QStringLiteral("Row %1, Col %2").arg(line).arg(column));
    m_main.setTextStatus(2, overwrite ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
}

void TTextForm::contentChanged()
{
    // Copies the edit's own flag instead of assuming true, so the window also follows when a
    // change leaves the text unmodified.
    setModified(edit().Modified);
}

// The title set here is also the name in the close question and the printer's document name, so it
// must be renewed whenever m_filePath or m_untitled changes.
void TTextForm::updateCaption()
{
    setWindowTitle(m_untitled ? QStringLiteral("Untitled.sgt") : QFileInfo(m_filePath).fileName());
}

// Runs as the menu is about to open, so the items need no upkeep while the user edits. Paste
// depends on the clipboard offering text, and mimeData can be null.
void TTextForm::updateEditMenu()
{
    const TSGEdit &e = edit();
    m_undo->setEnabled(e.CanUndo());
    m_redo->setEnabled(e.CanRedo());
    m_cut->setEnabled(e.HasSelection());
    m_copy->setEnabled(e.HasSelection());
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    m_paste->setEnabled(clip && clip->hasText());
}

void TTextForm::setZoom(int percent)
{
    m_view->SetZoom(percent);
    updateZoomItems();
}

// Reads the zoom back from the view, which may have clamped the requested value. A zoom that is
// not one of the steps leaves the whole group unchecked.
void TTextForm::updateZoomItems()
{
    const int zoom = m_view->Zoom();
    for (QAction *a : m_zoomGroup->actions())
        a->setChecked(a->data().toInt() == zoom);
    m_zoomIn->setEnabled(zoom < kZoomSteps[std::size(kZoomSteps) - 1]);
    m_zoomOut->setEnabled(zoom > kZoomSteps[0]);
}

// The path and the untitled flag change only after the file has loaded, so a failure leaves them
// as they were. setModified(false) follows Refresh, so a change signal raised by it cannot leave a
// freshly opened file marked.
bool TTextForm::load(const QString &path)
{
    try {
        edit().LoadFromFile(path);
    } catch (const Exception &error) {
        showError(error.message());
        return false;
    }
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_untitled = false;
    m_view->Refresh();
    setModified(false);
    updateCaption();
    return true;
}

// To be called once the window sits in its frame. The difference of the two sizes is the frame's
// border: a 410 by 340 frame around a 400 by 300 window has 10 by 40, so an initial size of 600 by
// 400 makes the frame 610 by 440. A maximized frame is left alone.
void TTextForm::opened()
{
    // The frame the main window put around this window sizes it now.
    if (QWidget *frame = parentWidget(); frame && !frame->isMaximized())
        frame->resize(frame->size() - size() + m_initialSize);
    if (!m_untitled)
        m_main.addRecentFile(m_filePath);
}

// Writes the text and clears the modified mark, but does not adopt the path; saveAs does that
// itself once this has succeeded.
bool TTextForm::saveTo(const QString &path)
{
    try {
        edit().SaveToFile(path);
    } catch (const Exception &error) {
        showError(error.message());
        return false;
    }
    setModified(false);
    return true;
}

// False means that nothing was saved, be it an error or a cancelled dialog; closeEvent relies on
// this to keep the window open.
bool TTextForm::save()
{
    if (m_untitled)
        return saveAs();
    return saveTo(m_filePath);
}

bool TTextForm::saveAs()
{
    const QString start = m_untitled ? QStringLiteral("Untitled.sgt") : m_filePath;
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), start, kSaveFilter);
    if (path.isEmpty())
        return false;
    // Only a name without any suffix is completed: "notes" becomes "notes.sgt", while "notes.txt"
    // stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sgt");
    if (!saveTo(path))
        return false;
    // From here on the new file is the document's own, so later saves go there without asking.
    // After a failed save the old path stays in force.
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_untitled = false;
    updateCaption();
    m_main.addRecentFile(m_filePath);
    Q_EMIT changed();
    return true;
}

void TTextForm::closeEvent(QCloseEvent *event)
{
    if (isModified()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Close File"),
            QStringLiteral("Save changes to %1?").arg(windowTitle()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Cancel keeps the window open, and so does Yes when the save fails or its dialog is
        // cancelled, so the text is not lost. No closes without saving.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// The color kinds on offer depend on the sign's color type, so the selected kind goes back to 0
// after the colors are reloaded. The active window then rebuilds the color list through
// appActivated; an inactive one does so when it is next activated.
void TTextForm::signSpecChanged()
{
    ReloadSignColorSettings();
    TSGEdit &e = edit();
    e.SelectedColor = 0;
    m_view->Refresh();
    if (isActiveDocument())
        appActivated();
}

// Made on the first call and kept in m_send, so later calls return the same object. The window
// keeps ownership, and the callbacks capture this, so the pointer must not be used after the
// window is gone.
TSendDocument *TTextForm::sendDocument()
{
    if (!m_send) {
        m_send = std::make_unique<TTextSendDocument>(
            edit(), [this] { return isSent(); }, [this] { markSent(); });
    }
    return m_send.get();
}

void TTextForm::print()
{
    // At least one page is offered, even if the layout counts none, and the size of page 0 is
    // passed as the page size. The image callback refers to the live edit, which outlasts the
    // modal dialog.
    TSGEdit &e = edit();
    const int pages = std::max(1, e.Layout.PageCount());
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(windowTitle());
    TPrintTextDlg dialog(
        std::move(printer), windowTitle(), e.Layout.PageSize(0), pages,
        [&e](int page) { return e.Layout.PageImage(page); }, this);
    dialog.exec();
}

void TTextForm::pageSetup()
{
    TSGEdit &e = edit();
    QImage background;
    e.Objects.Background.LoadInto(background);
    TPageSetupDlg dialog(e.Layout.PageSettings(), background, colorType(), m_main.colorEditor(),
                         this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The background is set before changePageSettings, whose refresh then lays out and paints both
    // changes together. A null image from the dialog becomes an empty bitmap, which removes the
    // background.
    e.Objects.Background =
        dialog.Background().isNull() ? TSGBitmap() : TSGBitmap(dialog.Background());
    changePageSettings(dialog.Settings());
}

void TTextForm::wordWrapToggled(bool on)
{
    TSGPageSettings s = edit().Layout.PageSettings();
    s.WordWrap = on;
    changePageSettings(s);
}

// The dialog opens with the effective tab size, but only an accepted value is written into the
// settings, so cancelling stores nothing.
void TTextForm::tabSize()
{
    TSetTabDlg dialog(EffectiveTabSize(edit().Layout.PageSettings()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TSGPageSettings s = edit().Layout.PageSettings();
    s.TabSize = dialog.TabSize();
    changePageSettings(s);
}

// Ignores a null picture and one wider or higher than kMaxPageSide without a message. The
// conversion to RGB32 gives the edit 32-bit pixels with no alpha channel.
void TTextForm::insertPicture(const QImage &picture)
{
    if (picture.isNull() || picture.width() > kMaxPageSide || picture.height() > kMaxPageSide)
        return;
    edit().InsertPicture(picture.convertToFormat(QImage::Format_RGB32));
    m_view->Refresh();
}

void TTextForm::insertImage()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Image"), QString(), kPictureFilter);
    if (path.isEmpty())
        return;
    const QImage picture(path);
    // Checked here as well because insertPicture would drop an unreadable file silently.
    if (picture.isNull()) {
        showError(QStringLiteral("The picture could not be read."));
        return;
    }
    insertPicture(picture);
}

bool TTextForm::saveCurrentPageImage(const QString &path)
{
    // The status counts pages from 1 and the layout from 0, so page 3 on the status line is image
    // 2.
    if (writeImage(edit().Layout.PageImage(m_status.Page - 1), path))
        return true;
    showError(QStringLiteral("Cannot write %1.").arg(path));
    return false;
}

// Writes one file per page, with the page number from 1 passed to AllPagesImagePath to form its
// name. The first failure ends the run with a message; files written before it stay on disk.
bool TTextForm::saveAllPageImages(const QString &chosenPath)
{
    TSGEdit &e = edit();
    for (int page = 0; page < e.Layout.PageCount(); ++page) {
        const QString path = AllPagesImagePath(chosenPath, page + 1);
        if (!writeImage(e.Layout.PageImage(page), path)) {
            showError(QStringLiteral("Cannot write %1.").arg(path));
            return false;
        }
    }
    return true;
}

// Suggests a name from the current page, such as Page2.bmp on page 2. A cancelled dialog returns
// an empty path and nothing is written.
void TTextForm::askCurrentPageImage()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Current Page's Image"),
        QStringLiteral("Page%1.bmp").arg(m_status.Page), kBitmapFilter);
    if (!path.isEmpty())
        saveCurrentPageImage(path);
}

void TTextForm::askAllPageImages()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save All Pages' Images"), QStringLiteral("Page1.bmp"), kBitmapFilter);
    if (!path.isEmpty())
        saveAllPageImages(path);
}

void TTextForm::showError(const QString &text)
{
    QMessageBox::critical(this, QStringLiteral("Error"), text);
}

} // namespace sg
