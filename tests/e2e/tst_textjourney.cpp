// An operator's journey through the text window against the virtual sign: a new message
// typed in two colours on two pages, saved through the save dialog, opened again and sent
// with the Comm menu; the sign stores and plays the pages, and shows page 1 as the editor
// draws it.
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/directjobhost.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/jobsetup.h"
#include "signops/ui/commmenu.h"
#include "support/simsign.h"
#include "text/colorlist.h"
#include "text/glyphprovider.h"
#include "text/ui/sgeditview.h"
#include "text/ui/textform.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sg;
using namespace sg::test;
using Cmd = TMainForm::ECommand;

namespace {

QString wholeText(const TTextForm &form)
{
    // The range reaches one past Text.Length() to take in the whole text, so the comparison after
    // reopening covers both pages.
    return form.edit().PlainText(1, form.edit().Text.Length() + 1);
}

// Whether the picture lights a pixel in exactly that colour.
bool lights(const QImage &picture, QRgb color)
{
    // In RGB32 pixel() gives plain colour values whatever format the picture came in.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            // The mask drops the alpha byte: qRgb(255, 0, 0) is 0xFFFF0000 and is compared as
            // 0xFF0000. Shades that are merely close don't count.
            if ((rgb.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

} // namespace

class TestTextJourney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedSavedReopenedAndSent()
    {
        TSimSign sign;
        QVERIFY2(sign.start(3, {QStringLiteral("--size"), QStringLiteral("96x16")}),
                 qPrintable(sign.errorText()));
        QTemporaryDir dir;
        TSettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
        // The size must equal the --size given to the simulator, since the snapshot is compared
        // pixel by pixel with the page drawn here. It is stored before the form is created.
        store.setValue(kMainKey, QStringLiteral("SignWidth"), 96);
        store.setValue(kMainKey, QStringLiteral("SignHeight"), 16);
        // The factory below keeps references to store and glyphs. Both are declared before main
        // and are therefore destroyed after it.
        TDesktopGlyphProvider glyphs;
        TMainForm main(store, TConfigIni({dir.filePath(QStringLiteral("config.ini"))}));
        main.setDocumentFactory(TNewFileDlg::EKind::Text, [&](const QString &path) {
            return static_cast<TDocumentWindow *>(TTextForm::Create(main, store, glyphs, path));
        });
        TProgressForm progress(&main);
        TJobSetup setup;
        const TCommSettings settings = sign.Settings();
        // The lambda holds its own copy of the settings.
        setup.Settings = [settings] { return settings; };
        setup.CreateLink = sign.LinkFactory();
        ConnectCommMenu(main, progress, setup);
        main.show();
        // Key events and focus need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        auto *form =
            qobject_cast<TTextForm *>(main.createDocument(TNewFileDlg::EKind::Text, QString()));
        QVERIFY(form);
        // The combo boxes are found by object name. findChild returns null if a name changes, and
        // the call on it would crash. The font is chosen before typing, so that the new text takes
        // it on.
        main.findChild<QFontComboBox *>(QStringLiteral("cbFontName"))
            ->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
        main.findChild<QComboBox *>(QStringLiteral("cbFontSize"))
            ->setCurrentText(QStringLiteral("9"));
        auto *colors = main.findChild<QComboBox *>(QStringLiteral("cbColorList"));
        // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so
        // it is emitted by hand. The index comes from ColorListIndex because a colour's place in
        // the list depends on the colour type.
        const auto pick = [&](int kind) {
            const int index = ColorListIndex(main.colorType(), kind);
            colors->setCurrentIndex(index);
            Q_EMIT colors->activated(index);
        };
        TSGEditView &view = form->view();
        view.setFocus();
        pick(0); // RED
        QTest::keyClicks(&view, QStringLiteral("Red"));
        // Ctrl+Return starts the second page, as the page count below confirms.
        QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
        pick(1); // GREEN
        QTest::keyClicks(&view, QStringLiteral("Green"));
        QCOMPARE(form->edit().Layout.PageCount(), 2);
        QCOMPARE(form->edit().SelectedColor, 1);

        const QString path = dir.filePath(QStringLiteral("journey.sgt"));
        // The timer is set before the save action is triggered, because trigger doesn't return
        // while the modal dialog is open. The dialog's own event loop then runs the lambda, which
        // fills in the path and closes the dialog.
        QTimer::singleShot(0, [path] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialog->selectFile(path);
                // accept is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        main.findChild<QAction *>(QStringLiteral("miSave"))->trigger();
        QVERIFY(!form->isModified());
        QCOMPARE(form->filePath(), path);
        // Text and picture are taken now because the form is closed before the file is opened
        // again.
        const QString typed = wholeText(*form);
        const QImage page1 = form->edit().Layout.SignPageImage(0);
        // Red without green on the first page shows that the page break keeps the two colours
        // apart.
        QVERIFY(lights(page1, qRgb(255, 0, 0)) && !lights(page1, qRgb(0, 255, 0)));
        QVERIFY(lights(form->edit().Layout.SignPageImage(1), qRgb(0, 255, 0)));
        // The document was saved just before, so closing has no changes to ask about.
        main.mdiArea()->closeAllSubWindows();
        QVERIFY(main.documents().isEmpty());

        auto *again = qobject_cast<TTextForm *>(main.openFile(path));
        QVERIFY(again);
        QCOMPARE(wholeText(*again), typed);
        QCOMPARE(again->edit().Layout.SignPageImage(0), page1);
        QVERIFY(!again->isSent());

        main.commandAction(Cmd::Send)->trigger();
        // The sign works on its own time, so its transcript is polled until the restart line
        // appears. Closing 'z' restarts the sign, while 'y' in the other tests only ends the
        // exchange.
        QTRY_COMPARE_WITH_TIMEOUT(sign.Transcript().filter("sign restarted (closing 'z')").size(),
                                  1, kSignWaitMs);
        QVERIFY(again->isSent());
        QCOMPARE(sign.StoredNames(), (QStringList{"0000.emb", "0001.emb", "autorun.rdf"}));
        QStringList stored;
        // The transcript also fixes the order of arrival: the pages come before the schedule that
        // names them. section picks the text between the first two quotes, so a line with stored
        // "0000.emb" gives 0000.emb.
        for (const QString &line : sign.Transcript().filter("stored \""))
            stored << line.section('"', 1, 1);
        QCOMPARE(stored, (QStringList{"0000.emb", "0001.emb", "autorun.rdf"}));
        // The sign plays what it read from autorun.rdf at its restart.
        QTRY_COMPARE_WITH_TIMEOUT(sign.Transcript().filter("program: 0000.emb 0001.emb").size(), 1,
                                  kSignWaitMs);
        QCOMPARE(sign.Transcript().filter("show 0000.emb").size(), 1);

        // The job runs directly on this thread, so its outcome and picture are ready when run
        // returns.
        auto snapshot = sign.SendJob(4);
        TDirectJobHost host;
        snapshot->run(host);
        QCOMPARE(snapshot->Outcome(), TJob::EOutcome::Done);
        // QImage counts pictures of different formats as unequal, so both are brought to RGB32
        // first.
        const QImage shown = snapshot->Snapshot.convertToFormat(QImage::Format_RGB32);
        const QImage drawn = page1.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(96, 16));
        QCOMPARE(shown, drawn);
        // Two black pictures would match as well. This makes sure that the page really shows
        // something.
        QImage black(drawn.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        QVERIFY(drawn != black);
    }
};

QTEST_MAIN(TestTextJourney)
#include "tst_textjourney.moc"
