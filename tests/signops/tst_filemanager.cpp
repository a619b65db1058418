/*
 * Checks the file manager's model without a window or a sign. SetDirectory, or AppendOldRecord
 * with SetOldTotals, fills the rows and the status line; the selection then decides which actions
 * are enabled. CheckAddPaths and DecideRename judge names before anything is sent, and
 * FinishRename applies a rename once the sign's status is known.
 */
#include "signops/filemanagermodel.h"

#include <QTest>

using namespace sg;

// QFETCH and addColumn need the type registered with the meta type system, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(sg::TRenameDecision::TAction)

namespace {

TSGFile File(const QString &name, uint32_t size)
{
    TSGFile f;
    f.Name = name;
    f.Size = size;
    // The single-digit month, day, minute and second show which parts are padded: the date reads
    // 2008.3.5 but the time 14:07:09.
    f.Time.SetYear(2008);
    f.Time.SetMonth(3);
    f.Time.SetDay(5);
    f.Time.SetHour(14);
    f.Time.SetMinute(7);
    f.Time.SetSecond(9);
    return f;
}

// Other tests refer to these rows by index: 0 is a.txt, 1 is b.bmp and 2 is c.emb.
TFileManagerModel ListedModel()
{
    TFileManagerModel m;
    m.SetDirectory({File("a.txt", 1300), File("b.bmp", 1234567), File("c.emb", 5)}, 9000, 4000);
    return m;
}

} // namespace

class TestFileManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void directoryBecomesRowsAndTotals()
    {
        TFileManagerModel m = ListedModel();
        QCOMPARE(m.Rows().size(), 3);
        QCOMPARE(m.Rows()[1], (TFileRow{"b.bmp", "2008.3.5 14:07:09", "1234567"}));
        QCOMPARE(m.StatusLine(), QStringLiteral("Total 9000 bytes (4000 bytes free)"));

        m.Clear();
        // An empty directory leaves the status line empty even though totals are passed.
        m.SetDirectory({}, 9000, 9000);
        QVERIFY(m.Rows().isEmpty());
        QVERIFY(m.StatusLine().isEmpty());
    }

    void oldRecordsShowMinutesAndGroupedSizes()
    {
        TFileManagerModel m;
        // Old records arrive one at a time, with the totals set separately. Their rows drop the
        // seconds and group the size by thousands, starting at 1000; the status line stays
        // ungrouped.
        m.AppendOldRecord(File("b.bmp", 1234567));
        m.AppendOldRecord(File("c.emb", 999));
        m.AppendOldRecord(File("d.emb", 1000));
        m.SetOldTotals(2000000, 1000);
        QCOMPARE(m.Rows()[0], (TFileRow{"b.bmp", "2008.3.5 14:07", "1,234,567"}));
        QCOMPARE(m.Rows()[1].Size, QStringLiteral("999"));
        QCOMPARE(m.Rows()[2].Size, QStringLiteral("1,000"));
        QCOMPARE(m.StatusLine(), QStringLiteral("Total 2000000 bytes (1000 bytes free)"));
    }

    void removeAndReadFollowTheSelection()
    {
        TFileManagerModel m = ListedModel();
        QVERIFY(!m.RemoveEnabled());
        QVERIFY(!m.ReadEnabled());
        m.SetSelection({0, 2});
        QVERIFY(m.RemoveEnabled());
        QVERIFY(m.ReadEnabled());
        QCOMPARE(m.SelectedNames(), QStringList({"a.txt", "c.emb"}));
        // Clearing must drop the selection along with the rows, or the buttons would stay enabled
        // for files no longer listed.
        m.Clear();
        QVERIFY(!m.RemoveEnabled());
        QVERIFY(m.SelectedNames().isEmpty());
    }

    void addRefusesNamesTheSignCannotHold()
    {
        // Just the file name counts, not the path: "abcdefgh.txt" has exactly 12 characters and
        // passes. No value means that the paths are accepted.
        QCOMPARE(TFileManagerModel::CheckAddPaths({"/home/u/a.txt", "/home/u/abcdefgh.txt"}),
                 std::nullopt);
        // A single name of 13 characters refuses the list, although the first path is fine.
        QCOMPARE(TFileManagerModel::CheckAddPaths({"/home/u/a.txt", "/home/u/abcdefghi.txt"}),
                 QStringLiteral("File name \"abcdefghi.txt\" is longer than 12 characters."));
        QVERIFY(TFileManagerModel::CheckAddPaths({"/home/u/my file.txt"}));
    }

    void renameRules_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<TRenameDecision::TAction>("action");
        QTest::addColumn<QString>("message");
        using A = TRenameDecision::TAction;
        // The unchanged name is itself in the list, so it must not be reported as already taken.
        QTest::newRow("unchanged") << "a.txt" << A::Nothing << "";
        QTest::newRow("new name") << "ABCDEFGH.TXT" << A::Run << "";
        QTest::newRow("thirteen") << "abcdefghi.txt" << A::Refuse
                                  << "File name \"abcdefghi.txt\" is longer than 12 characters.";
        QTest::newRow("taken") << "c.emb" << A::Refuse << "File \"c.emb\" already exists.";
        QTest::newRow("space") << "a b" << A::Refuse
                               << "File name \"a b\" cannot be used on the sign.";
    }
    void renameRules()
    {
        QFETCH(QString, newName);
        QFETCH(TRenameDecision::TAction, action);
        QFETCH(QString, message);
        const TRenameDecision d = ListedModel().DecideRename(0, newName);
        QCOMPARE(d.Action, action);
        QCOMPARE(d.Message, message);
        if (action == TRenameDecision::TAction::Run) {
            QCOMPARE(d.OldName, QStringLiteral("a.txt"));
            QCOMPARE(d.NewName, newName);
        }
    }

    void renameTakesEffectOnlyWhenTheSignReportsSuccess()
    {
        TFileManagerModel m = ListedModel();
        // Status 3 stands for a failure and leaves the row alone; 0 is success.
        m.FinishRename(0, "x.txt", 3);
        QCOMPARE(m.Rows()[0].Name, QStringLiteral("a.txt"));
        m.FinishRename(0, "x.txt", 0);
        QCOMPARE(m.Rows()[0].Name, QStringLiteral("x.txt"));
    }
};

QTEST_GUILESS_MAIN(TestFileManager)
#include "tst_filemanager.moc"
