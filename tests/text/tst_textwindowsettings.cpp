/*
 * Checks how the settings for new text windows are read from and written to a settings store. Each
 * test puts raw values into the store, calls LoadNewPageSettings or LoadTextWindowState, and
 * compares the result. The page size follows the sign's stored size, and an unusable value is
 * replaced without disturbing its neighbours. The store lives in a temporary directory that init
 * renews, so no test sees values left by another.
 */
#include "platform/settingsstore.h"
#include "text/textwindowsettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace sg;

namespace {

const QString kConfig = QStringLiteral("Config");

} // namespace

class TestTextWindowSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. The directory
    // must exist first, because the store's file path is taken from it.
    void init()
    {
        m_dir.emplace();
        m_store.emplace(m_dir->filePath(QStringLiteral("settings.ini")));
    }

    // The stored page size of 512 by 256 is ignored in favour of the sign's 96 by 16.
    void pageSizeIsTheSignsWhateverPageWidthSays()
    {
        m_store->setValue(kMainKey, QStringLiteral("SignWidth"), 96);
        m_store->setValue(kMainKey, QStringLiteral("SignHeight"), 16);
        m_store->setValue(kConfig, QStringLiteral("PageWidth"), 512);
        m_store->setValue(kConfig, QStringLiteral("PageHeight"), 256);
        const TSGPageSettings s = LoadNewPageSettings(*m_store, TSGPageSettings{}, 1);
        QCOMPARE(s.PageWidth, 96);
        QCOMPARE(s.PageHeight, 16);
    }

    // One bad value per row: out of range, not among the accepted choices, or not a number at all.
    void eachBadValueFallsBackAlone_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("sign width too small") << QString() << "SignWidth" << QVariant(4);
        QTest::newRow("sign height too large") << QString() << "SignHeight" << QVariant(9000);
        QTest::newRow("sign width not a number") << QString() << "SignWidth" << QVariant("wide");
        QTest::newRow("margin beyond the dialog") << "Config"
                                                  << "MarginLeft" << QVariant(17);
        QTest::newRow("negative margin") << "Config"
                                         << "MarginTop" << QVariant(-1);
        QTest::newRow("spacing") << "Config"
                                 << "CharSpace" << QVariant(9);
        QTest::newRow("offset") << "Config"
                                << "OffsetY" << QVariant(-9);
        QTest::newRow("tab size") << "Config"
                                  << "TabSize" << QVariant(7);
        QTest::newRow("horizontal alignment") << "Config"
                                              << "HorzAlign" << QVariant(5);
        QTest::newRow("vertical alignment") << "Config"
                                            << "VertAlign" << QVariant(1);
        QTest::newRow("background") << "Config"
                                    << "BkgndColor" << QVariant("red");
    }
    void eachBadValueFallsBackAlone()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        // Good values around the bad one are all taken.
        m_store->setValue(kConfig, QStringLiteral("MarginRight"), 3);
        m_store->setValue(kConfig, QStringLiteral("LineSpace"), -2);
        m_store->setValue(kConfig, QStringLiteral("OffsetX"), 5);
        m_store->setValue(kMainKey, QStringLiteral("SignWidth"), 96);
        m_store->setValue(kMainKey, QStringLiteral("SignHeight"), 16);
        // Written last, so that in the sign size rows it overwrites the good 96 or 16 set just
        // before.
        m_store->setValue(group, key, stored);

        // These fallbacks differ from the nearest allowed value, so clamping would be noticed: a
        // left margin of 17 must give 2, not the limit.
        TSGPageSettings defaults;
        defaults.MarginLeft = 2;
        defaults.MarginTop = 1;
        defaults.CharSpace = 1;
        defaults.OffsetY = 1;
        defaults.TabSize = 40;
        defaults.HorzAlign = haCenter;
        defaults.VertAlign = vaMiddle;
        // Pure full red is a colour the red-green sign can show, so snapping leaves it unchanged
        // and the comparison stays exact.
        defaults.BkgndColor = 0x0000FF;
        const TSGPageSettings s = LoadNewPageSettings(*m_store, defaults, 1);

        TSGPageSettings expected = defaults;
        expected.MarginRight = 3;
        expected.LineSpace = -2;
        expected.OffsetX = 5;
        // A bad sign size falls back to the built-in constant, not to the page size in the
        // defaults passed in.
        expected.PageWidth = key == u"SignWidth" ? kDefaultSignWidth : 96;
        expected.PageHeight = key == u"SignHeight" ? kDefaultSignHeight : 16;
        QCOMPARE(s, expected);
    }

    // Colours hold red in the low byte. In 0xFF80E0 the blue FF is dropped, while green 80 and red
    // E0 both rise to FF, giving 0x00FFFF.
    void backgroundIsSnappedToTheSign()
    {
        m_store->setValue(kConfig, QStringLiteral("BkgndColor"), 0xFF80E0);
        // A red-green sign has no blue and lights its colours fully.
        QCOMPARE(LoadNewPageSettings(*m_store, TSGPageSettings{}, 1).BkgndColor, 0x00FFFFu);
    }

    // The invalid variant in the first row stands for a key that is not in the store.
    void wordWrapStaysOnUnlessFalse_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("missing") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("garbage") << QVariant("maybe") << true;
    }
    void wordWrapStaysOnUnlessFalse()
    {
        QFETCH(QVariant, stored);
        if (stored.isValid())
            m_store->setValue(kConfig, QStringLiteral("WordWrap"), stored);
        TSGPageSettings defaults;
        // Set against the expected result: with the key missing, wrapping is still on, so the
        // caller's default plays no part.
        defaults.WordWrap = false;
        QTEST(LoadNewPageSettings(*m_store, defaults, 1).WordWrap, "wrap");
    }

    void savedSettingsComeBackInNewWindows()
    {
        TSGPageSettings s;
        s.PageWidth = 160;
        s.PageHeight = 24;
        s.MarginLeft = 1;
        s.MarginRight = 2;
        s.MarginTop = 3;
        s.MarginBottom = 4;
        s.BkgndColor = 0x00FF00;
        s.HorzAlign = haScatter;
        s.VertAlign = vaBottom;
        s.CharSpace = -1;
        s.LineSpace = 2;
        s.WordWrap = false;
        s.TabSize = 24;
        s.OffsetX = -3;
        s.OffsetY = 4;
        // The last argument is the text colour and is stored under TextColor. In
        // LoadNewPageSettings the same position holds the sign's colour type.
        SaveNewPageSettings(*m_store, s, 5);
        QCOMPARE(m_store->intValue(kConfig, QStringLiteral("TextColor"), -1), 5);
        QCOMPARE(m_store->intValue(kConfig, QStringLiteral("PageWidth"), -1), 160);
        // Loading takes the page size from the sign, so the sign must be given the saved size for
        // the two settings to be equal.
        m_store->setValue(kMainKey, QStringLiteral("SignWidth"), 160);
        m_store->setValue(kMainKey, QStringLiteral("SignHeight"), 24);
        QCOMPARE(LoadNewPageSettings(*m_store, TSGPageSettings{}, 1), s);
    }

    // An empty store gives zoom 100 and width 0. The second save is for a window that is not in
    // its normal state: its zoom of 300 is kept, but the size stays at 640 by 480.
    void windowStateKeepsItsSizeOnlyWhenNormal()
    {
        QCOMPARE(LoadTextWindowState(*m_store).Zoom, 100);
        QCOMPARE(LoadTextWindowState(*m_store).Width, 0);
        SaveTextWindowState(*m_store, {640, 480, 200}, true);
        SaveTextWindowState(*m_store, {1920, 1080, 300}, false);
        const TTextWindowState state = LoadTextWindowState(*m_store);
        QCOMPARE(state.Width, 640);
        QCOMPARE(state.Height, 480);
        QCOMPARE(state.Zoom, 300);
    }

private:
    // Declared before the store, so that on destruction the store goes first, while the directory
    // with its file still exists.
    std::optional<QTemporaryDir> m_dir;
    std::optional<TSettingsStore> m_store;
};

// Settings need no fonts or painting, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestTextWindowSettings)
#include "tst_textwindowsettings.moc"
