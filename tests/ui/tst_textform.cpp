/*
 * Drives the main window and its text windows through their actions, key presses and dialogs, then
 * checks the document, the window state and the stored settings. Before a test init() builds a
 * temporary directory, a settings store in it and a main window on that store, and registers the
 * factory that createDocument() and openFile() use to make text windows. Tests get their window
 * from newForm() and type into its view. Modal dialogs block the call that opens them, so the step
 * that answers one is queued first with onNextModal() and runs inside the dialog's event loop.
 */
#include "fakeglyphs.h"

#include "platform/settingsstore.h"
#include "shell/ui/mainform.h"
#include "text/ui/pagesetupdlg.h"
#include "text/ui/printtextdlg.h"
#include "text/ui/sgeditview.h"
#include "text/ui/textform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace sg;

namespace {

// Runs step on the next modal window that opens.
void onNextModal(std::function<void(QWidget *)> step)
{
    // One call serves one modal window, and the step is dropped if none is active when the timer
    // fires. Queue it right before the action that opens the window. Whatever the step captures by
    // reference must still exist when it runs.
    QTimer::singleShot(0, [step = std::move(step)] {
        if (QWidget *modal = QApplication::activeModalWidget())
            step(modal);
    });
}

// Answers the next message box with the button and records its title and text.
void answerNextMessageBox(QStringList *seen, QMessageBox::StandardButton answer,
                          std::function<void()> then = {})
{
    // Captured by value because this function returns before the box opens; the list behind seen
    // stays with the caller and has to outlive the box.
    onNextModal([=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        *seen << box->windowTitle() << box->text();
        // Runs before the click, while the box is still open. Clicking can lead straight into
        // another modal dialog, and a step for that one has to be queued by then.
        if (then)
            then();
        // A box without the wanted button is rejected, so its event loop ends and the test fails
        // on its checks rather than hanging.
        box->button(answer) ? box->button(answer)->click() : box->reject();
    });
}

// Finds an action anywhere below the owner, either a text window or the main window. A wrong name
// stops the run at once, so callers can use the pointer directly.
QAction *item(const QObject &owner, const char *name)
{
    auto *a = owner.findChild<QAction *>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

} // namespace

class TestTextForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no settings or windows
    // carry over. The order matters: the store needs the directory's path, and the main window
    // needs the store.
    void init()
    {
        m_dir.emplace();
        m_store.emplace(m_dir->filePath(QStringLiteral("settings.ini")));
        // The sign size must be in the store before the windows that use it are made; the 96x16
        // expected throughout the tests comes from here.
        m_store->setValue(kMainKey, QStringLiteral("SignWidth"), 96);
        m_store->setValue(kMainKey, QStringLiteral("SignHeight"), 16);
        // Deliberately different from the sign width: a new window that is 96 wide shows that the
        // sign's size wins over the stored page width.
        m_store->setValue(QStringLiteral("Config"), QStringLiteral("PageWidth"), 512);
        m_main.emplace(*m_store, TConfigIni({m_dir->filePath(QStringLiteral("config.ini"))}));
        // Must be set before a text document is created or opened. The lambda looks up the main
        // window and the store when it is called, so it uses the ones of the current test.
        m_main->setDocumentFactory(TNewFileDlg::EKind::Text, [this](const QString &path) {
            return static_cast<TDocumentWindow *>(
                TTextForm::Create(*m_main, *m_store, m_glyphs, path));
        });
        m_main->show();
    }
    void cleanup()
    {
        // Reverse order of init(): the main window goes before the store it was given, and the
        // directory, which deletes its files when destroyed, goes last.
        m_main.reset();
        m_store.reset();
        m_dir.reset();
    }

    void newWindowTakesTheSignsSize()
    {
        TTextForm *form = newForm();
        const TSGPageSettings &page = form->edit().Layout.PageSettings();
        QCOMPARE(QSize(page.PageWidth, page.PageHeight), QSize(96, 16));
        QCOMPARE(form->edit().Layout.PageImage(0).size(), QSize(96, 16));
        QVERIFY(form->isUntitled());
        QCOMPARE(form->windowTitle(), QStringLiteral("Untitled.sgt"));
        // newForm() has already changed the font names by now, and that must count neither as a
        // modification nor as an undo step.
        QVERIFY(!form->isModified());
        QVERIFY(!form->edit().CanUndo());
        QVERIFY(item(*form, "miWordWrap")->isChecked());
        QVERIFY(item(*m_main, "tbAlignLeft")->isChecked());
    }

    void statusBarFollowsTheCaret()
    {
        TTextForm *form = newForm();
        type(form, "ab");
        // Ctrl+Return starts a new page. Rows count from the top of that page, so "c" on page 2
        // leaves the caret in row 1, and the column is 2 because the caret stands after the first
        // character.
        QTest::keyClick(&form->view(), Qt::Key_Return, Qt::ControlModifier);
        type(form, "c");
        QCOMPARE(status(0), QStringLiteral("Page 2/2"));
        QCOMPARE(status(1), QStringLiteral("Row 1, Col 2"));
        QCOMPARE(status(2), QStringLiteral("Insert"));
        QTest::keyClick(&form->view(), Qt::Key_Insert);
        QCOMPARE(status(2), QStringLiteral("Overwrite"));
        QVERIFY(form->isModified());
    }

    void closingAChangedUntitledWindow_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps it") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no drops the changes") << int(QMessageBox::No) << true;
        // Answering Yes isn't enough to close an untitled window: with the save dialog cancelled
        // nothing is saved, so the window and its text stay.
        QTest::newRow("yes, then cancel the save dialog") << int(QMessageBox::Yes) << false;
    }
    void closingAChangedUntitledWindow()
    {
        QFETCH(int, answer);
        TTextForm *form = newForm();
        type(form, "hi");
        QStringList seen;
        bool saveDialogSeen = false;
        // Capturing locals by reference works because close() below returns only after the box,
        // and the save dialog if one opens, are finished.
        answerNextMessageBox(&seen, QMessageBox::StandardButton(answer), [&] {
            if (answer != QMessageBox::Yes)
                return;
            onNextModal([&](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                saveDialogSeen = dialog && dialog->acceptMode() == QFileDialog::AcceptSave;
                // Closing the file dialog counts as cancelling it.
                w->close();
            });
        });
        // QPointer turns null when the form is deleted, so it can be checked after the close
        // without touching a dead object.
        const QPointer<TTextForm> alive(form);
        m_main->mdiArea()->currentSubWindow()->close();
        QApplication::processEvents();
        QCOMPARE(seen, (QStringList{QStringLiteral("Close File"),
                                    QStringLiteral("Save changes to Untitled.sgt?")}));
        QCOMPARE(saveDialogSeen, answer == QMessageBox::Yes);
        // Hidden counts as closed as well, since the form's deletion may still be waiting in the
        // event queue.
        QTEST(alive.isNull() || !alive->isVisible(), "closed");
        QTEST(m_main->documents().isEmpty(), "closed");
    }

    void savedTextComesBack()
    {
        TTextForm *form = newForm();
        type(form, "Hello");
        QTest::keyClick(&form->view(), Qt::Key_Return, Qt::ControlModifier);
        type(form, "again");
        const QString path = m_dir->filePath(QStringLiteral("hello.sgt"));
        QVERIFY(form->saveTo(path));
        QVERIFY(!form->isModified());
        // Taken from the window that was saved, to compare the reopened file's first page pixel by
        // pixel as well as by text.
        const QImage page1 = form->edit().Layout.PageImage(0);

        TDocumentWindow *opened = m_main->openFile(path);
        QVERIFY(opened);
        auto *again = qobject_cast<TTextForm *>(opened);
        QVERIFY(again);
        QVERIFY(!again->isUntitled());
        // The form reports an absolute path, and the recent file list below holds the same one.
        QCOMPARE(again->filePath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(again->windowTitle(), QStringLiteral("hello.sgt"));
        QCOMPARE(again->edit().PlainText(1, again->edit().Text.Length() + 1),
                 form->edit().PlainText(1, form->edit().Text.Length() + 1));
        QCOMPARE(again->edit().Layout.PageCount(), 2);
        QCOMPARE(again->edit().Layout.PageImage(0), page1);
        QVERIFY(!again->isModified());
        QCOMPARE(m_store->text(QStringLiteral("FileList"), QStringLiteral("File01"), QString()),
                 QFileInfo(path).absoluteFilePath());
    }

    // The name "Untitled" does not make a document untitled.
    void fileNamedUntitledSavesInPlace()
    {
        TTextForm *first = newForm();
        type(first, "x");
        const QString path = m_dir->filePath(QStringLiteral("Untitled.sgt"));
        QVERIFY(first->saveTo(path));
        auto *form = qobject_cast<TTextForm *>(m_main->openFile(path));
        QVERIFY(form);
        type(form, "y");
        // An untitled document would ask for a name here. No step is queued to answer a dialog, so
        // this passes only if save() writes straight to the known path.
        QVERIFY(form->save());
        QVERIFY(!form->isModified());
        auto *reread = qobject_cast<TTextForm *>(m_main->openFile(path));
        QVERIFY(reread);
        QCOMPARE(reread->edit().PlainText(1, reread->edit().Text.Length() + 1),
                 form->edit().PlainText(1, form->edit().Text.Length() + 1));
    }

    void failedOpenLeavesNoWindow()
    {
        const QString path = m_dir->filePath(QStringLiteral("broken.sgt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x8bSGT\r\n\x1a\n\x01", 9)); // cut inside the version
        // Closed before opening, so that the bytes are on disk when the main window reads them.
        file.close();
        QStringList seen;
        answerNextMessageBox(&seen, QMessageBox::Ok);
        QVERIFY(!m_main->openFile(path));
        // value() gives an empty string if no box appeared, so the comparison fails cleanly
        // instead of reading past the end of the list.
        QCOMPARE(seen.value(0), QStringLiteral("Error"));
        QCOMPARE(seen.value(1), QStringLiteral("Bad file format"));
        QVERIFY(m_main->documents().isEmpty());
        // A file that fails to open must not enter the recent file list; the fallback is returned
        // because File01 was never written.
        QCOMPARE(m_store->text(QStringLiteral("FileList"), QStringLiteral("File01"), QString()),
                 QString());
    }

    void allPagesImagesFollowTheFirstName()
    {
        TTextForm *form = newForm();
        type(form, "one");
        QTest::keyClick(&form->view(), Qt::Key_Return, Qt::ControlModifier);
        type(form, "two");
        QTest::keyClick(&form->view(), Qt::Key_Return, Qt::ControlModifier);
        type(form, "three");
        // The number in the given name is where counting starts: three pages give Page1.bmp,
        // Page2.bmp and Page3.bmp.
        QVERIFY(form->saveAllPageImages(m_dir->filePath(QStringLiteral("Page1.bmp"))));
        for (int page = 0; page < 3; ++page) {
            const QImage written(m_dir->filePath(QStringLiteral("Page%1.bmp").arg(page + 1)));
            QCOMPARE(written.size(), QSize(96, 16));
            // Both sides are brought to one pixel format, because QImage can treat equal pictures
            // in different formats as unequal.
            QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                     form->edit().Layout.PageImage(page).convertToFormat(QImage::Format_RGB32));
        }
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Page4.bmp"))));
        // Guards the loop above: if all pages drew the same, files written in the wrong order
        // would pass unnoticed.
        QVERIFY(form->edit().Layout.PageImage(0) != form->edit().Layout.PageImage(1));
    }

    void alignmentButtonsSetThePage()
    {
        TTextForm *form = newForm();
        // The buttons belong to the main window but act on the active text window, and the choice
        // is also stored as the default for later windows.
        item(*m_main, "tbAlignRight")->trigger();
        item(*m_main, "tbAlignBottom")->trigger();
        QCOMPARE(form->edit().Layout.PageSettings().HorzAlign, uint8_t(haRight));
        QCOMPARE(form->edit().Layout.PageSettings().VertAlign, uint8_t(vaBottom));
        QCOMPARE(m_store->intValue(QStringLiteral("Config"), QStringLiteral("HorzAlign"), -1),
                 int(haRight));
        // No button down: automatic alignment.
        item(*m_main, "tbAlignRight")->trigger();
        QCOMPARE(form->edit().Layout.PageSettings().HorzAlign, uint8_t(haAuto));
        // The alignment changes can be undone like an edit to the text.
        QVERIFY(form->edit().CanUndo());
        // A new window starts with the stored defaults.
        TTextForm *next = newForm();
        QCOMPARE(next->edit().Layout.PageSettings().VertAlign, uint8_t(vaBottom));
        QVERIFY(item(*m_main, "tbAlignBottom")->isChecked());
    }

    void fontControlsActOnTheActiveWindow()
    {
        auto *size = m_main->findChild<QComboBox *>(QStringLiteral("cbFontSize"));
        // Set while no text window exists, so these values can reach the form only when it is
        // created.
        size->setCurrentText(QStringLiteral("14"));
        item(*m_main, "tbItalic")->setChecked(true);
        TTextForm *form = newForm();
        // A new window takes the main window's font.
        QCOMPARE(form->edit().SelectedFont.Size, 14);
        QCOMPARE(form->edit().SelectedFont.Style, uint8_t(TSGFont::fsItalic));
        // Taking over the main window's font is part of creating the window and must not mark it
        // as changed.
        QVERIFY(!form->isModified());
        size->setCurrentText(QStringLiteral("20"));
        QCOMPARE(form->edit().SelectedFont.Size, 20);
        item(*m_main, "tbBold")->trigger();
        QVERIFY(form->edit().SelectedFont.Style & TSGFont::fsBold);
        // Bold typed from the keyboard shows on the button.
        QTest::keyClick(&form->view(), Qt::Key_B, Qt::ControlModifier);
        // The trigger above switched bold on, so Ctrl+B switches it off, and the button must
        // follow.
        QVERIFY(!item(*m_main, "tbBold")->isChecked());
    }

    void zoomAndSizeAreKept()
    {
        TTextForm *form = newForm();
        QVERIFY(item(*form, "miZoom100")->isChecked());
        item(*form, "miZoom400")->trigger();
        QCOMPARE(form->view().Zoom(), 400);
        // 400 is the largest zoom, so zooming in is disabled there, and one step out gives 300. At
        // 25, the smallest, zooming out is disabled in the same way.
        QVERIFY(!item(*form, "miZoomIn")->isEnabled());
        item(*form, "miZoomOut")->trigger();
        QCOMPARE(form->view().Zoom(), 300);
        QVERIFY(item(*form, "miZoom300")->isChecked());
        item(*form, "miZoom25")->trigger();
        QVERIFY(!item(*form, "miZoomOut")->isEnabled());
        m_main->mdiArea()->currentSubWindow()->resize(400, 260);
        // Read before closing, as the form may be gone afterwards. This is the form's own size,
        // not the 400x260 of the frame around it, and the stored width must match it.
        const QSize size = form->size();
        m_main->mdiArea()->currentSubWindow()->close();
        // Carries out any deletion the close has queued, so the old form is finished with before
        // the settings are read.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_store->intValue(QStringLiteral("Text"), QStringLiteral("Zoom"), -1), 25);
        QCOMPARE(m_store->intValue(QStringLiteral("Text"), QStringLiteral("Width"), -1),
                 size.width());
        TTextForm *next = newForm();
        QCOMPARE(next->view().Zoom(), 25);
        QCOMPARE(next->size(), size);
    }

    void wordWrapAndTabSizeAreStored()
    {
        TTextForm *form = newForm();
        item(*form, "miWordWrap")->trigger();
        QVERIFY(!form->edit().Layout.PageSettings().WordWrap);
        // The fallback is true, so false can only come from a stored value.
        QCOMPARE(m_store->boolValue(QStringLiteral("Config"), QStringLiteral("WordWrap"), true),
                 false);
        // The text has to be set before accept(), which checks it and ends the dialog. The trigger
        // below returns after that, so the results can be checked straight away.
        onNextModal([](QWidget *w) {
            auto *size = w->findChild<QLineEdit *>(QStringLiteral("edTabSize"));
            if (size)
                size->setText(QStringLiteral("48"));
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->accept();
        });
        item(*form, "miTabSize")->trigger();
        QCOMPARE(form->edit().Layout.PageSettings().TabSize, 48);
        QCOMPARE(m_store->intValue(QStringLiteral("Config"), QStringLiteral("TabSize"), -1), 48);
    }

    void pageSetupAppliesAndStores()
    {
        TTextForm *form = newForm();
        QStringList seen;
        onNextModal([&seen](QWidget *w) {
            auto *width = w->findChild<QComboBox *>(QStringLiteral("cbPageWidth"));
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!width || !dialog)
                return;
            // Refused first, then taken.
            width->setCurrentText(QStringLiteral("9000"));
            // Queued from inside the dialog's own event loop, because the message box opens during
            // the accept() on the next line. The dialog stays open after the refusal, so the
            // second accept() works on the same one.
            answerNextMessageBox(&seen, QMessageBox::Ok);
            dialog->accept();
            width->setCurrentText(QStringLiteral("160"));
            w->findChild<QComboBox *>(QStringLiteral("cbPageHeight"))
                ->setCurrentText(QStringLiteral("24"));
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::green);
            static_cast<TPageSetupDlg *>(dialog)->setBackgroundImage(picture);
            dialog->accept();
        });
        item(*form, "miPageSetup")->trigger();
        QCOMPARE(seen, (QStringList{QStringLiteral("Invalid input"),
                                    QStringLiteral("Invalid page width. Maximum size 8192 is "
                                                   "allowed.")}));
        const TSGPageSettings &page = form->edit().Layout.PageSettings();
        QCOMPARE(QSize(page.PageWidth, page.PageHeight), QSize(160, 24));
        QCOMPARE(form->edit().Objects.Background.PictureSize(), QSize(8, 8));
        // Replaces the 512 that init() put there.
        QCOMPARE(m_store->intValue(QStringLiteral("Config"), QStringLiteral("PageWidth"), -1), 160);
        QVERIFY(form->isModified());
        // A single undo must bring back the width from before the dialog, which was the sign's 96.
        form->view().Undo();
        QCOMPARE(form->edit().Layout.PageSettings().PageWidth, 96);
    }

    void insertedPictureIsReducedToTheSign()
    {
        TTextForm *form = newForm();
        QImage picture(6, 5, QImage::Format_RGB32);
        // On this sign 200 of green becomes 255, while the 90 of red and 250 of blue become 0,
        // although blue is the strongest. The picture keeps its 6x5 size.
        picture.fill(qRgb(90, 200, 250));
        form->insertPicture(picture);
        QCOMPARE(form->edit().Objects.Bitmaps.Count(), 1);
        QImage stored;
        QVERIFY(form->edit().Objects.Bitmaps.Items(0).LoadInto(stored));
        QCOMPARE(stored.size(), QSize(6, 5));
        // Red and green signs light green fully and have no blue.
        QCOMPARE(QColor(stored.pixel(0, 0)), QColor(0, 255, 0));
        QVERIFY(form->isModified());
    }

    void printPreviewShowsThePages()
    {
        TTextForm *form = newForm();
        type(form, "a");
        QTest::keyClick(&form->view(), Qt::Key_Return, Qt::ControlModifier);
        type(form, "b");
        QString title;
        QSize page;
        int pages = 0;
        // Title, size and page count are copied out while the preview is open, since the dialog
        // can't be relied on once it has closed. reject() then leaves it without printing.
        onNextModal([&](QWidget *w) {
            if (auto *preview = qobject_cast<TPrintTextDlg *>(w)) {
                title = preview->job().Title;
                page = preview->job().PageImage(1).size();
                pages = preview->job().PageCount();
                preview->reject();
            }
        });
        // Checked first because triggering a disabled action does nothing, and the step above
        // would never see a preview.
        QVERIFY(item(*m_main, "miPrint")->isEnabled());
        item(*m_main, "miPrint")->trigger();
        QCOMPARE(title, QStringLiteral("Untitled.sgt"));
        QCOMPARE(page, QSize(96, 16));
        QCOMPARE(pages, 2);
    }

private:
    // Makes an empty text window through the registered factory, and ends the run if that gives
    // none. Typed text goes to the view, so it gets the focus here.
    TTextForm *newForm()
    {
        auto *form =
            qobject_cast<TTextForm *>(m_main->createDocument(TNewFileDlg::EKind::Text, QString()));
        if (!form)
            qFatal("no text window");
        // Both the document's first font entry and the font for new text get the test font's name.
        // They are set directly rather than through an editing command, so the window stays
        // unmodified.
        form->edit().Objects.Fonts.Items(0).Name = QStringLiteral("SG Pixel");
        form->edit().SelectedFont.Name = QStringLiteral("SG Pixel");
        form->view().setFocus();
        return form;
    }
    static void type(TTextForm *form, const char *text)
    {
        QTest::keyClicks(&form->view(), QString::fromLatin1(text));
    }
    // Reads a status bar label by number: 0 is the page, 1 the row and column, 2 the insert or
    // overwrite mode.
    QString status(int panel) const
    {
        return m_main->findChild<QLabel *>(QStringLiteral("sbText%1").arg(panel))->text();
    }

    // Handed to each text window the factory makes. Declared first, it is destroyed last, after
    // any window that is left.
    TFakeGlyphProvider m_glyphs;
    // Optional, so that init() and cleanup() can build and destroy them around each test while the
    // test object itself lives for the whole run.
    std::optional<QTemporaryDir> m_dir;
    std::optional<TSettingsStore> m_store;
    std::optional<TMainForm> m_main;
};

QTEST_MAIN(TestTextForm)
#include "tst_textform.moc"
