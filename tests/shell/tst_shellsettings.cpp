/*
 * Checks what the shell reads at start and remembers between runs: command line switches, switches
 * in a config file, and the stored recent files, window geometry, colours and text style. Most
 * tests put a value into a file or store, often a missing or unreadable one, and compare what the
 * loading function makes of it. Two sources are kept apart: TConfigIni reads config.ini, while
 * TSettingsStore holds the values the program writes back. init() gives each test and each data
 * row an empty folder and store, so no result depends on an earlier one.
 */
#include "platform/configini.h"
#include "platform/settingsstore.h"
#include "shell/commandline.h"
#include "shell/producttarget.h"
#include "shell/recentfiles.h"
#include "shell/shellsettings.h"
#include "shell/windowgeometry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;

// Lets the enums be used as columns of the data tables, whose values are carried by meta type.
Q_DECLARE_METATYPE(TCommandLine::EAction)
Q_DECLARE_METATYPE(EProductTarget)

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // A failed QVERIFY returns from this helper only, so the calling test goes on. WriteOnly
    // truncates, which means a second call for the same path replaces the text.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Both ends are included: paths(2, 21) gives 20 names, from file2 to file21.
QStringList paths(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("/docs/file%1.sgt").arg(i);
    return list;
}

} // namespace

class TestShellSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Replacing the former QTemporaryDir deletes its folder along with the files in it.
        m_dir.emplace();
        m_store.emplace(m_dir->filePath("settings.ini"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<TCommandLine::EAction>("action");
        QTest::addColumn<QString>("file");
        using A = TCommandLine::EAction;
        QTest::newRow("nothing") << QStringList{} << A::Run << "";
        // The first file name is taken and a later one is dropped.
        QTest::newRow("file") << QStringList{"a.sgt", "b.rdf"} << A::Run << "a.sgt";
        QTest::newRow("slash capitals") << QStringList{"/REGISTER"} << A::Register << "";
        QTest::newRow("minus lower") << QStringList{"-register"} << A::Register << "";
        QTest::newRow("unreg mixed") << QStringList{"-UnReg"} << A::Unregister << "";
        // Two switches that contradict each other: the earlier one wins.
        QTest::newRow("first decides") << QStringList{"/unreg", "-register"} << A::Unregister << "";
        // An unknown switch is neither an action nor a file name, and the search for a file goes
        // on behind it.
        QTest::newRow("other switch ignored")
            << QStringList{"-x", "-Help", "m.sgt"} << A::Run << "m.sgt";
        // A leading slash alone does not make a switch, since absolute paths start with one too.
        // The whole argument has to match, so this path is the file even though it ends in
        // "register", and the switch behind it still counts.
        QTest::newRow("slash path is a file")
            << QStringList{"/home/u/register", "-register"} << A::Register << "/home/u/register";
        QTest::newRow("slash word path") << QStringList{"/tmp/x.rdf"} << A::Run << "/tmp/x.rdf";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        const TCommandLine cl = parseCommandLine(args);
        QTEST(cl.action, "action");
        QTEST(cl.file, "file");
    }

    void productTarget_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<EProductTarget>("target");
        QTest::newRow("missing") << QByteArray() << EProductTarget::EndUser;
        // Case and surrounding blanks don't matter, but the word must match in full: "dealers"
        // below falls back to EndUser.
        QTest::newRow("dealer other case, blank")
            << QByteArray("ProductTarget=Dealer \n") << EProductTarget::Dealer;
        QTest::newRow("manufacturer")
            << QByteArray("ProductTarget = MANUFACTURER\n") << EProductTarget::Manufacturer;
        QTest::newRow("anything else")
            << QByteArray("ProductTarget=dealers\n") << EProductTarget::EndUser;
    }
    void productTarget()
    {
        QFETCH(QByteArray, ini);
        const QString path = m_dir->filePath("config.ini");
        writeFile(path, "[Settings]\n" + ini);
        QTEST(ProductTarget(TConfigIni({path})), "target");
    }

    void productTargetIsReadAfreshEachTime()
    {
        const QString path = m_dir->filePath("config.ini");
        const TConfigIni ini({path});
        QCOMPARE(ProductTarget(ini), EProductTarget::EndUser);
        // The same ini object has already answered once, before the file existed. It must not keep
        // that answer, or a changed target would go unseen until a new object is made.
        QVERIFY(writeProductTarget(ini, "dealer"));
        QCOMPARE(ProductTarget(ini), EProductTarget::Dealer);
    }

    void twentyFirstRecentFileDropsTheOldest()
    {
        TRecentFiles recent(*m_store);
        for (const QString &p : paths(1, 21))
            recent.add(p);
        // file1 was the oldest of 21 and has gone; the rest are listed newest first, so file2 ends
        // up under the last key, File20.
        QStringList expected = paths(2, 21);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(recent.entries(), expected);
        QCOMPARE(m_store->intValue("FileList", "Count", 0), 20);
        QCOMPARE(m_store->text("FileList", "File20", ""), QStringLiteral("/docs/file2.sgt"));
    }

    void reopeningTheFifthMovesItFirst()
    {
        TRecentFiles recent(*m_store);
        for (const QString &p : paths(1, 8))
            recent.add(p);
        // Newest first: 8 7 6 5 4 3 2 1; the fifth entry is file4.
        recent.add("/docs/file4.sgt");
        QCOMPARE(recent.entries(),
                 QStringList({"/docs/file4.sgt", "/docs/file8.sgt", "/docs/file7.sgt",
                              "/docs/file6.sgt", "/docs/file5.sgt", "/docs/file3.sgt",
                              "/docs/file2.sgt", "/docs/file1.sgt"}));
        QCOMPARE(m_store->intValue("FileList", "Count", 0), 8);
    }

    void recentListSurvivesABadCount()
    {
        // A count of 99 is cut to the limit of 20. Only File01 exists, yet the list still has 20
        // entries, so missing ones are not skipped.
        m_store->setValue("FileList", "Count", 99);
        m_store->setValue("FileList", "File01", "/a.sgt");
        TRecentFiles recent(*m_store);
        QCOMPARE(recent.entries().size(), 20);
        // A count that is no number means an empty list. The same object sees the change, so
        // entries() goes by the store, and the next add starts over without the old File01.
        m_store->setValue("FileList", "Count", "x");
        QCOMPARE(recent.entries(), QStringList());
        recent.add("/b.sgt");
        QCOMPARE(recent.entries(), QStringList({"/b.sgt"}));
    }

    void recentCaptionKeepsAmpersands()
    {
        // In menu texts a single ampersand marks the shortcut key, so those in the path are
        // doubled to show as themselves, while the one before the number stays single.
        QCOMPARE(TRecentFiles::caption(3, "/a&b.sgt"), QStringLiteral("&3 /a&&b.sgt"));
        QCOMPARE(TRecentFiles::caption(12, "/x.rdf"), QStringLiteral("&12 /x.rdf"));
    }

    void maximisedWindowKeepsItsEarlierNormalSize()
    {
        const QRect screen(0, 0, 1920, 1080);
        saveWindowGeometry(*m_store, {QRect(30, 40, 900, 700), false, false}, true);
        // This rectangle is the maximised one and fills the screen. Stored as the normal size, it
        // would leave the window nothing smaller to return to.
        saveWindowGeometry(*m_store, {QRect(0, 0, 1920, 1080), true, true}, false);
        const TWindowGeometry g = loadWindowGeometry(*m_store, screen, QSize(800, 600));
        QVERIFY(g.maximized);
        QVERIFY(g.mdiChildMaximized);
        QCOMPARE(g.normal, QRect(30, 40, 900, 700));
    }

    void missingPositionCentresTheWindow_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        // With nothing stored, the default 800x600 is centred: (1000 - 800) / 2 = 100 and (800 -
        // 600) / 2 = 100.
        QTest::newRow("no values")
            << QByteArray() << QRect(0, 0, 1000, 800) << QRect(100, 100, 800, 600);
        // Half a position is no position: Left=5 is ignored without a Top. The stored size still
        // counts, giving (1000 - 400) / 2 = 300 and (800 - 300) / 2 = 250.
        QTest::newRow("top missing") << QByteArray("Left=5\nWidth=400\nHeight=300\n")
                                     << QRect(0, 0, 1000, 800) << QRect(300, 250, 400, 300);
        QTest::newRow("unreadable left")
            << QByteArray("Left=x\nTop=3\n") << QRect(0, 0, 1000, 800) << QRect(100, 100, 800, 600);
        // Centring would give -500 and -350. Negative results become 0, so the top left corner
        // stays at the origin, and the size is not reduced.
        QTest::newRow("bigger than screen") << QByteArray("Width=2000\nHeight=1500\n")
                                            << QRect(0, 0, 1000, 800) << QRect(0, 0, 2000, 1500);
        // The centre is reckoned from the screen's own origin: -1000 + (900 - 800) / 2 = -950,
        // which is raised to 0. The top is (700 - 600) / 2 = 50.
        QTest::newRow("screen left of origin")
            << QByteArray() << QRect(-1000, 0, 900, 700) << QRect(0, 50, 800, 600);
    }
    void missingPositionCentresTheWindow()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QRect, screen);
        writeFile(m_dir->filePath("g.ini"), "[Main]\n" + ini);
        const TSettingsStore store(m_dir->filePath("g.ini"));
        QTEST(loadWindowGeometry(store, screen, QSize(800, 600)).normal, "expected");
    }

    void signColorType_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("type");
        // An invalid QVariant stands for "nothing stored"; the fallback type is 1, also for stored
        // values that are unreadable or out of range.
        QTest::newRow("neither") << QByteArray() << QVariant() << 1;
        QTest::newRow("stored") << QByteArray() << QVariant(5) << 5;
        QTest::newRow("stored unreadable") << QByteArray() << QVariant("x") << 1;
        QTest::newRow("stored out of range") << QByteArray() << QVariant(12) << 1;
        // The config file outranks the store: ColourType is taken as it is, and the shade counts 8
        // and 256 decide the type whatever is stored.
        QTest::newRow("fixed wins") << QByteArray("ColourType=7\n") << QVariant(2) << 7;
        QTest::newRow("shades 8") << QByteArray("ColourShades=8\n") << QVariant(7) << 4;
        QTest::newRow("shades 256") << QByteArray("ColourShades=256\n") << QVariant(2) << 8;
        // Here the stored value does matter: with 2 shades, a stored type 8 becomes 2.
        QTest::newRow("shades other, type 8") << QByteArray("ColourShades=2\n") << QVariant(8) << 2;
    }
    void signColorType()
    {
        QFETCH(QByteArray, config);
        QFETCH(QVariant, stored);
        writeFile(m_dir->filePath("config.ini"), "[Settings]\n" + config);
        if (stored.isValid())
            m_store->setValue(kMainKey, "ColorType", stored);
        // The namespace is needed because this test method has the same name and would hide the
        // function.
        QTEST(sg::signColorType(*m_store, TConfigIni({m_dir->filePath("config.ini")})), "type");
    }

    void customColoursStopAtTheFirstError()
    {
        saveCustomColor(*m_store, 0, 0x0000FF);
        saveCustomColor(*m_store, 1, 0x12AB34);
        // Keys go by letter, index 0 being ColorA, so this spoils index 2. Loading ends there and
        // leaves out the valid colour at index 3.
        m_store->setValue("Image", "ColorC", "zz");
        saveCustomColor(*m_store, 3, 0xFFFFFF);
        QCOMPARE(m_store->text("Image", "ColorB", ""), QStringLiteral("12AB34"));
        QCOMPARE(loadCustomColors(*m_store), QList<uint32_t>({0x0000FF, 0x12AB34}));
    }

    void defaultTextStyleRoundTripsAndFallsBack()
    {
        // Nothing is stored yet, so these are the built-in defaults that unreadable values must
        // lead back to further down.
        QCOMPARE(loadDefaultTextStyle(*m_store).fontName, QStringLiteral("Times New Roman"));
        QCOMPARE(loadDefaultTextStyle(*m_store).foreColor, 0x0000FFu);
        TDefaultTextStyle s;
        s.fontName = "DejaVu Sans";
        s.fontSize = 14;
        s.fontStyle = 5;
        s.backColor = 0x00FF00;
        saveDefaultTextStyle(*m_store, s);
        const TDefaultTextStyle r = loadDefaultTextStyle(*m_store);
        QCOMPARE(r.fontName, s.fontName);
        QCOMPARE(r.fontSize, 14);
        QCOMPARE(r.fontStyle, 5);
        QCOMPARE(r.backColor, 0x00FF00u);
        // Each bad value falls back by itself: "red" is no colour number and gives the default
        // colour, and a size of -3 gives 8.
        m_store->setValue("Config", "ForeColor", "red");
        m_store->setValue("Config", "FontSize", -3);
        QCOMPARE(loadDefaultTextStyle(*m_store).foreColor, 0x0000FFu);
        QCOMPARE(loadDefaultTextStyle(*m_store).fontSize, 8);
    }

    void configIniSwitches()
    {
        const QString path = m_dir->filePath("config.ini");
        const TConfigIni ini({path});
        // The file does not exist yet, so this first group pins the defaults.
        QVERIFY(!multipleInstancesAllowed(ini));
        QCOMPARE(defaultLocaleId(ini), 2057);
        QVERIFY(convertBmpToPng(ini));
        QCOMPARE(targetCommandWord(ini), QStringLiteral("qorvil"));
        // Written after ini was made, so the second group also shows that the file is read again.
        // The blanks around the 1 are ignored, the locale setting 2 leads to id 2052, and the
        // command word is lower-cased with its inner blank kept.
        writeFile(path, "[Settings]\nMultriProgram= 1 \nDefaultLocale=2\nConvertBmpToPng=0\n"
                        "TargetCommand=Open Sesame\n");
        QVERIFY(multipleInstancesAllowed(ini));
        QCOMPARE(defaultLocaleId(ini), 2052);
        QCOMPARE(dateFormatOf(defaultLocaleId(ini)), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(!convertBmpToPng(ini));
        QCOMPARE(targetCommandWord(ini), QStringLiteral("open sesame"));
    }

private:
    // Declared before the store, so that the store is destroyed first, while its folder still
    // exists.
    std::optional<QTemporaryDir> m_dir;
    std::optional<TSettingsStore> m_store;
};

QTEST_GUILESS_MAIN(TestShellSettings)
#include "tst_shellsettings.moc"
