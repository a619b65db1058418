// The Sign File Manager against the virtual sign: what each button does to the sign's store
// and the messages it shows.
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/directjobhost.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/jobkinds.h"
#include "signops/ui/filemanform.h"
#include "signops/ui/signmenu.h"
#include "support/simsign.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sg;
using namespace sg::test;

namespace {

// The defaulted comparison lets QCOMPARE check whole lists of messages at once.
struct TMessage {
    QString title;
    QString text;
    friend bool operator==(const TMessage &, const TMessage &) = default;
};

// Stands in for the real dialogs so that no modal box blocks a test. The test sets files and
// folder before a click and afterwards reads the titles and messages collected here. The message
// kind is not recorded.
class TTestDialogs : public TFilemanDialogs {
public:
    QStringList files;
    QString folder;
    QStringList folderTitles;
    QList<TMessage> messages;

    QStringList ChooseFiles(QWidget *) override { return files; }
    QString ChooseFolder(QWidget *, const QString &title) override
    {
        folderTitles.append(title);
        return folder;
    }
    void ShowMessage(QWidget *, TMessageKind, const QString &title, const QString &text) override
    {
        messages.append({title, text});
    }
};

// The window on a running virtual sign, with the test's dialogs.
struct TFixture {
    TSimSign sign;
    QTemporaryDir local;
    TProgressForm progress;
    TJobSetup setup;
    // Declared after progress and therefore destroyed before it, as the form is built on a
    // reference to that window.
    std::unique_ptr<TFilemanForm> form;
    // Owned by the form, so it is valid only as long as that form. Whoever replaces the form has
    // to set this pointer anew, as restart() does.
    TTestDialogs *dialogs = nullptr;

    // The level selects which generation of sign is simulated. Until this has returned true, form
    // and dialogs are null and the helpers below must not be called.
    bool start(int level)
    {
        if (!sign.start(level))
            return false;
        const TCommSettings settings = sign.Settings();
        setup.Settings = [settings] { return settings; };
        setup.CreateLink = sign.LinkFactory();
        form = std::make_unique<TFilemanForm>(progress, setup);
        auto owned = std::make_unique<TTestDialogs>();
        // Taken before the move, which leaves owned empty.
        dialogs = owned.get();
        form->setDialogs(std::move(owned));
        return true;
    }
    // Gives each file the same modification time, 5 March 2008 14:07:09, so the date column of the
    // list can be compared as fixed text.
    QString writeLocal(const QString &name, const QByteArray &data)
    {
        const QString path = local.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        // The data has to reach the disk before the time is set; a write when the file closes
        // would set the modification time to now.
        file.flush();
        file.setFileTime(QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)),
                         QFileDevice::FileModificationTime);
        return path;
    }
    QPushButton *button(const char *name) const
    {
        return form->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QTableWidget *list() const { return form->findChild<QTableWidget *>("lvFiles"); }
    QString statusLine() const { return form->findChild<QLabel *>("lblStatus")->text(); }
    // Returns name, date and size in the order the table shows them.
    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (int r = 0; r < list()->rowCount(); ++r)
            out.append({list()->item(r, 0)->text(), list()->item(r, 1)->text(),
                        list()->item(r, 2)->text()});
        return out;
    }
    // Sorted, so that tests do not depend on where a row stands after an upload or a rename.
    QStringList names() const
    {
        QStringList out;
        for (const QStringList &row : rows())
            out.append(row.first());
        out.sort();
        return out;
    }
    // Gives -1 if the name is not listed.
    int rowOf(const QString &name) const
    {
        for (int r = 0; r < list()->rowCount(); ++r)
            if (list()->item(r, 0)->text() == name)
                return r;
        return -1;
    }
    // Two files on the sign, listed in the window.
    void addTwoFiles()
    {
        // 1300 bytes is large enough to show whether the size gets a thousands separator, and the
        // empty file covers an upload without data.
        dialogs->files = {writeLocal("report.txt", QByteArray(1300, 'r')),
                          writeLocal("zero.bin", {})};
        click("btnAdd");
    }
};

} // namespace

class TestFilemanForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("VAV 3.x") << 3;
        QTest::newRow("VAV 2.x") << 1;
    }

    // Shares the level table, so the same steps run against both generations of sign.
    void addRefreshAndRead_data() { levels_data(); }
    void addRefreshAndRead()
    {
        QFETCH(int, level);
        TFixture f;
        QVERIFY2(f.start(level), qPrintable(f.sign.errorText()));
        QCOMPARE(f.list()->horizontalHeaderItem(1)->text(), "     Last   Modified");
        f.addTwoFiles();
        QCOMPARE(f.sign.StoredNames(), (QStringList{"report.txt", "zero.bin"}));
        // At level 3 the list shows seconds and the plain size; at level 1 the time ends with the
        // minutes and 1300 is written as 1,300.
        const QList<QStringList> expected =
            level == 3 ? QList<QStringList>{{"report.txt", "2008.3.5 14:07:09", "1300"},
                                            {"zero.bin", "2008.3.5 14:07:09", "0"}}
                       : QList<QStringList>{{"report.txt", "2008.3.5 14:07", "1,300"},
                                            {"zero.bin", "2008.3.5 14:07", "0"}};
        QCOMPARE(f.rows(), expected);
        QVERIFY(f.statusLine().startsWith("Total "));
        QVERIFY(f.statusLine().endsWith(" bytes free)"));
        // Nothing is selected after adding, so both buttons that work on a selection must be
        // disabled.
        QVERIFY(!f.button("btnRead")->isEnabled() && !f.button("btnRemove")->isEnabled());

        // A folder of its own, since the local one already holds report.txt and would hide a read
        // that wrote nothing.
        QTemporaryDir out;
        f.dialogs->folder = out.path();
        f.list()->selectRow(f.rowOf("report.txt"));
        QVERIFY(f.button("btnRead")->isEnabled() && f.button("btnRemove")->isEnabled());
        f.click("btnRead");
        QCOMPARE(f.dialogs->folderTitles, QStringList{"Save to"});
        QFile read(out.filePath("report.txt"));
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray(1300, 'r'));
        // Only the selected file may be fetched.
        QVERIFY(!QFile::exists(out.filePath("zero.bin")));
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    // With no files listed the status line is empty; it does not show a total of zero.
    void emptySignShowsNoTotals()
    {
        TFixture f;
        QVERIFY2(f.start(3), qPrintable(f.sign.errorText()));
        f.click("btnRefresh");
        QCOMPARE(f.list()->rowCount(), 0);
        QCOMPARE(f.statusLine(), QString());
    }

    void tooLongNameIsNotAdded()
    {
        TFixture f;
        QVERIFY2(f.start(3), qPrintable(f.sign.errorText()));
        // The second name has 13 characters, one more than allowed, while the first would be fine
        // by itself.
        f.dialogs->files = {f.writeLocal("ok.txt", "a"), f.writeLocal("abcdefghi.txt", "b")};
        f.click("btnAdd");
        QCOMPARE(f.dialogs->messages,
                 (QList<TMessage>{
                     {"Error", "File name \"abcdefghi.txt\" is longer than 12 characters."}}));
        // One bad name rejects the whole choice: ok.txt is not stored either, and the check comes
        // before any packet is sent.
        QCOMPARE(f.sign.StoredNames(), QStringList());
        QCOMPARE(f.sign.Transcript().filter("rx packet").size(), 0);
    }

    void removeSelected_data() { levels_data(); }
    void removeSelected()
    {
        QFETCH(int, level);
        TFixture f;
        QVERIFY2(f.start(level), qPrintable(f.sign.errorText()));
        f.addTwoFiles();
        // Selects both rows, so one click has to delete several files. The button must be disabled
        // again once no row is left.
        f.list()->selectAll();
        f.click("btnRemove");
        QCOMPARE(f.sign.StoredNames(), QStringList());
        QCOMPARE(f.list()->rowCount(), 0);
        QVERIFY(!f.button("btnRemove")->isEnabled());
    }

    void renameInPlace_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("message");
        // Runs the five cases at both levels, ten rows in all. The level is part of the row name
        // to keep the names distinct.
        for (int level : {3, 1}) {
            const QByteArray at = " at level " + QByteArray::number(level);
            QTest::newRow("renamed" + at)
                << level << "final.txt" << QStringList{"final.txt", "zero.bin"} << QString();
            QTest::newRow("unchanged" + at)
                << level << "report.txt" << QStringList{"report.txt", "zero.bin"} << QString();
            // The name belongs to the other file, which must not be overwritten.
            QTest::newRow("taken" + at)
                << level << "zero.bin" << QStringList{"report.txt", "zero.bin"}
                << "File \"zero.bin\" already exists.";
            QTest::newRow("too long" + at)
                << level << "abcdefghi.txt" << QStringList{"report.txt", "zero.bin"}
                << "File name \"abcdefghi.txt\" is longer than 12 characters.";
            // Short enough, but it contains a space and is refused for that reason, with a message
            // different from the one about length.
            QTest::newRow("command text" + at)
                << level << "a b" << QStringList{"report.txt", "zero.bin"}
                << "File name \"a b\" cannot be used on the sign.";
        }
    }
    void renameInPlace()
    {
        QFETCH(int, level);
        QFETCH(QString, newName);
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        TFixture f;
        QVERIFY2(f.start(level), qPrintable(f.sign.errorText()));
        f.addTwoFiles();
        // Marks the end of the log so far, so that the packets of the uploads are not counted
        // below.
        const qsizetype before = f.sign.Transcript().size();
        QTableWidgetItem *item = f.list()->item(f.rowOf("report.txt"), 0);
        // Only the name can be edited in place; the date is checked as an example of a fixed
        // column.
        QVERIFY(item->flags() & Qt::ItemIsEditable);
        QVERIFY(!(f.list()->item(0, 1)->flags() & Qt::ItemIsEditable));
        // Changing the text of the item has the same effect as finishing an edit in the cell, so
        // it starts the rename.
        item->setText(newName);
        // After a refused rename the list has to return to the old name, so for those rows this
        // also checks that the cell was reset.
        QTRY_COMPARE_WITH_TIMEOUT(f.names(), stored, kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.StoredNames(), stored, kSignWaitMs);
        const QList<TMessage> expected =
            message.isEmpty() ? QList<TMessage>() : QList<TMessage>{{"Error", message}};
        QCOMPARE(f.dialogs->messages, expected);
        // A refused name and an unchanged one are settled in the window, without any traffic to
        // the sign.
        if (!message.isEmpty() || newName == "report.txt")
            QCOMPARE(f.sign.Transcript().mid(before).filter("rx packet").size(), 0);
    }

    // The main window's sign menu runs its jobs on the sign and opens the window refreshed.
    void signMenuRunsTheJobs()
    {
        TFixture f;
        QVERIFY2(f.start(3), qPrintable(f.sign.errorText()));
        f.addTwoFiles();
        QTemporaryDir dir;
        TSettingsStore store(dir.filePath("settings.ini"));
        TMainForm main(store, TConfigIni({dir.filePath("config.ini")}));
        // Uses the form and progress window of the fixture, so the menu works on the same list
        // that already shows two files.
        ConnectSignMenu(main, f.progress, f.setup, *f.form);

        main.commandAction(TMainForm::ECommand::PowerOff)->trigger();
        // Each command is seen in the sign's log before the next one is triggered, so the jobs
        // cannot overlap.
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("display off").size(), 1, kSignWaitMs);
        main.commandAction(TMainForm::ECommand::PowerOn)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("display on").size(), 1, kSignWaitMs);
        main.commandAction(TMainForm::ECommand::Restart)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("sign restarted (^restart)").size(), 1,
                                  kSignWaitMs);

        // A file the window has not seen yet: opening it refreshes the list.
        auto upload = f.sign.Job(jkUploadFiles);
        // Uploaded by a job run directly, past the window, so the list still holds only the two
        // earlier files until it is refreshed.
        upload->FileNames = QStringList{f.writeLocal("third.txt", "3")};
        TDirectJobHost host;
        upload->run(host);
        QCOMPARE(upload->Outcome(), TJob::EOutcome::Done);
        QTimer closer;
        // Opening the file manager blocks until it is closed, so this timer closes it from inside.
        // It waits until the progress window is hidden, because closing during the refresh would
        // leave the old list.
        QObject::connect(&closer, &QTimer::timeout, [&f] {
            if (f.form->isVisible() && !f.progress.isVisible())
                f.form->reject();
        });
        closer.start(10);
        main.commandAction(TMainForm::ECommand::FileManager)->trigger();
        closer.stop();
        QCOMPARE(f.names(), (QStringList{"report.txt", "third.txt", "zero.bin"}));

        main.commandAction(TMainForm::ECommand::ClearMemory)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("memory cleared (^clear)").size(), 1,
                                  kSignWaitMs);
        // The log line appears when the memory has been cleared, so the store can be read without
        // another wait.
        QCOMPARE(f.sign.StoredNames(), QStringList());
    }

    void restart_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("VAV 3.x") << 3 << true;
        QTest::newRow("VAV 2.x") << 1 << true;
        // The sign itself runs in this row too; only the window is given a port that does not
        // exist.
        QTest::newRow("no such port") << 3 << false;
    }
    void restart()
    {
        QFETCH(int, level);
        QFETCH(bool, reachable);
        TFixture f;
        QVERIFY2(f.start(level), qPrintable(f.sign.errorText()));
        // Builds a second window whose settings name a missing port. Assigning it destroys the
        // first window together with its dialogs, so f.dialogs has to be pointed at the new ones
        // before the click.
        if (!reachable) {
            TJobSetup setup;
            TCommSettings settings = f.sign.Settings();
            settings.ComPort = f.local.filePath("ttyNone");
            setup.Settings = [settings] { return settings; };
            setup.CreateLink = f.sign.LinkFactory();
            f.form = std::make_unique<TFilemanForm>(f.progress, setup);
            auto dialogs = std::make_unique<TTestDialogs>();
            f.dialogs = dialogs.get();
            f.form->setDialogs(std::move(dialogs));
        }
        f.click("btnRestart");
        // Without a port the failure message is the whole result, and there is no restart to wait
        // for.
        if (!reachable) {
            QCOMPARE(f.dialogs->messages,
                     (QList<TMessage>{{"Failure", "Can not open. " + f.local.filePath("ttyNone") +
                                                      " does not exists."}}));
            return;
        }
        QCOMPARE(f.dialogs->messages, (QList<TMessage>{{"Success", "Reset OK!!!"}}));
        // The success message can come before the sign has logged its restart, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(f.sign.Transcript().filter("sign restarted (closing 'z')").size(),
                                  1, kSignWaitMs);
    }
};

// Starts a full QApplication, which the widgets need.
QTEST_MAIN(TestFilemanForm)
#include "tst_filemanform.moc"
