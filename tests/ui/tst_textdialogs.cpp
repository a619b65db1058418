/*
 * Feeds the page setup and tab size dialogs good and bad input and checks what they report back.
 * The dialogs are never shown: a test fills the child widgets by object name, calls accept()
 * directly, then reads the result code and the getters. A refusal opens a modal message box that
 * would block the test, so an answer is queued before accept() and runs inside the box's own event
 * loop. Data rows pair an input with the expected message, where an empty message means the input
 * is taken.
 */
#include "text/ui/pagesetupdlg.h"
#include "text/ui/settabdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace sg;

namespace {

// Answers the next message box and returns its title and text through *seen.
void answerNextMessageBox(QStringList *seen)
{
    // A zero timer fires when an event loop next runs. QMessageBox blocks in a nested loop, so
    // this must be called before the code that opens the box; queued afterwards it would come too
    // late. With no modal box up, nothing is written to the list.
    QTimer::singleShot(0, [seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *seen << box->windowTitle() << box->text();
            box->accept();
        }
    });
}

// The search goes through all descendants and matches both type and object name. A miss ends the
// whole run through qFatal, so callers use the result without a null check.
template <typename T> T *child(const QObject &parent, const char *name)
{
    auto *w = parent.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

} // namespace

class TestTextDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageSetupRefusesBadSizes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        // A null string counts as empty, which the test reads as "no message box expected".
        const QString none;
        QTest::newRow("sizes taken") << "96"
                                     << "16" << none;
        // 8 and 8192 are themselves allowed; the rows with 7 and 8193 sit one step outside them.
        QTest::newRow("smallest sizes") << "8"
                                        << "8" << none;
        QTest::newRow("largest sizes") << "8192"
                                       << "8192" << none;
        QTest::newRow("narrow") << "7"
                                << "16"
                                << "Invalid page width. Minimum size 8 is required.";
        // Text that is no number gets the same message as a number below the minimum, and so does
        // an empty field further down.
        QTest::newRow("width not a number") << "wide"
                                            << "16"
                                            << "Invalid page width. Minimum size 8 is required.";
        QTest::newRow("low") << "96"
                             << "4"
                             << "Invalid page height. Minimum size 8 is required.";
        QTest::newRow("height empty") << "96"
                                      << ""
                                      << "Invalid page height. Minimum size 8 is required.";
        QTest::newRow("width beyond the bound")
            << "8193"
            << "16"
            << "Invalid page width. Maximum size 8192 is allowed.";
        QTest::newRow("height beyond the bound")
            << "96"
            << "100000"
            << "Invalid page height. Maximum size 8192 is allowed.";
        // Both fields are wrong here, yet one message is expected: the width is refused and the
        // height isn't reported.
        QTest::newRow("width checked first") << "0"
                                             << "0"
                                             << "Invalid page width. Minimum size 8 is required.";
    }
    void pageSetupRefusesBadSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        TPageSetupDlg dialog(TSGPageSettings{}, QImage(), 1, {});
        // Rows such as "wide" need an editable combo box. On a fixed list setCurrentText() ignores
        // text that matches no item, and the old size would stay.
        child<QComboBox>(dialog, "cbPageWidth")->setCurrentText(width);
        child<QComboBox>(dialog, "cbPageHeight")->setCurrentText(height);
        QStringList seen;
        answerNextMessageBox(&seen);
        dialog.accept();
        if (message.isEmpty()) {
            QVERIFY(seen.isEmpty());
            // A new QDialog's result is already Rejected, so Accepted here proves that accept()
            // went through, and Rejected below that the refusal left it alone.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.Settings().PageWidth, width.toInt());
            QCOMPARE(dialog.Settings().PageHeight, height.toInt());
        } else {
            QCOMPARE(seen, (QStringList{QStringLiteral("Invalid input"), message}));
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    void pageSetupGivesWhatItShows()
    {
        TSGPageSettings start;
        start.PageWidth = 96;
        start.PageHeight = 16;
        start.HorzAlign = haRight;
        start.VertAlign = vaBottom;
        start.TabSize = 40;
        start.WordWrap = false;
        TPageSetupDlg dialog(start, QImage(), 1, {});
        // Before any edit the dialog must hand back exactly the settings it was given.
        QCOMPARE(dialog.Settings(), start);
        QCOMPARE(child<QComboBox>(dialog, "cbHorzAlign")->currentText(), QStringLiteral("Right"));
        QCOMPARE(child<QComboBox>(dialog, "cbVertAlign")->currentText(), QStringLiteral("Bottom"));

        child<QComboBox>(dialog, "cbHorzAlign")->setCurrentText(QStringLiteral("Center"));
        child<QComboBox>(dialog, "cbVertAlign")->setCurrentText(QStringLiteral("Middle"));
        // QSpinBox pulls a value outside its range to the nearest limit. So 20 becomes 16 for the
        // left margin and -9 becomes -8 for the character spacing, while 3 is in range and stays.
        child<QSpinBox>(dialog, "seMarginLeft")->setValue(20);
        child<QSpinBox>(dialog, "seCharSpace")->setValue(-9);
        child<QSpinBox>(dialog, "seOffsetY")->setValue(3);
        const TSGPageSettings s = dialog.Settings();
        QCOMPARE(s.HorzAlign, uint8_t(haCenter));
        QCOMPARE(s.VertAlign, uint8_t(vaMiddle));
        QCOMPARE(s.MarginLeft, 16);
        QCOMPARE(s.CharSpace, -8);
        QCOMPARE(s.OffsetY, 3);
        // Fields that no widget was changed for must keep their starting values.
        QCOMPARE(s.TabSize, 40);
        QCOMPARE(s.WordWrap, false);
    }

    void backgroundIsReducedToTheSign()
    {
        // The callback takes the place of a colour chooser. Starting from -1, a 0 in asked shows
        // both that the button called it and that it got the sign type given to the constructor.
        int asked = -1;
        TPageSetupDlg dialog(TSGPageSettings{}, QImage(), 0, [&asked](int type, uint32_t) {
            asked = type;
            return std::optional<uint32_t>(0x2020E0);
        });
        // A one-colour sign shows red or nothing: colours and pictures become red.
        QTest::mouseClick(child<QWidget>(dialog, "btnSetColor"), Qt::LeftButton);
        QCOMPARE(asked, 0);
        // The low byte is red: 0x2020E0 has red 0xE0 and some green and blue, and comes back as
        // pure red 0x0000FF.
        QCOMPARE(dialog.Settings().BkgndColor, 0x0000FFu);

        QImage picture(4, 2, QImage::Format_RGB32);
        // Mostly green on purpose: on a one-colour sign even this must turn red, with the
        // picture's size unchanged.
        picture.fill(qRgb(40, 200, 40));
        dialog.setBackgroundImage(picture);
        QCOMPARE(dialog.Background().size(), QSize(4, 2));
        QCOMPARE(QColor(dialog.Background().pixel(0, 0)), QColor(Qt::red));
        QTest::mouseClick(child<QWidget>(dialog, "btnClearImage"), Qt::LeftButton);
        QVERIFY(dialog.Background().isNull());
    }

    void tabSizeRefusesBadNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("size");
        // Spaces around the number are ignored, so " 24 " gives 24.
        QTest::newRow("taken") << " 24 " << QString() << 24;
        QTest::newRow("smallest") << "8" << QString() << 8;
        QTest::newRow("too small") << "7"
                                   << "Invalid TAB Size. Minimum size 8 is required." << 7;
        // Text that can't be read leaves the starting 32 in place, whereas a readable number out
        // of range, such as 7 or 9000, is still returned by TabSize() after the refusal. Callers
        // must therefore check the dialog's result before using the size.
        QTest::newRow("not a number") << "wide"
                                      << "Invalid TAB Size. Minimum size 8 is required." << 32;
        QTest::newRow("beyond the bound")
            << "9000"
            << "Invalid TAB Size. Maximum size 8192 is allowed." << 9000;
    }
    void tabSizeRefusesBadNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TSetTabDlg dialog(32);
        QCOMPARE(child<QLineEdit>(dialog, "edTabSize")->text(), QStringLiteral("32"));
        child<QLineEdit>(dialog, "edTabSize")->setText(text);
        QStringList seen;
        answerNextMessageBox(&seen);
        dialog.accept();
        if (message.isEmpty()) {
            QVERIFY(seen.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(seen, (QStringList{QStringLiteral("Invalid input"), message}));
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // Compared for refused input too, since the value left behind is part of what the rows
        // describe.
        QTEST(dialog.TabSize(), "size");
    }
};

// Widgets need the application object this macro creates. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTextDialogs)
#include "tst_textdialogs.moc"
