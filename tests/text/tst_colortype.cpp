/*
 * Checks how a sign's colour type is derived from a stored value, a number of shades and a fixed
 * type, first as a plain calculation over a table and then through the settings store and a
 * config.ini on disk. The disk test builds on itself: each stage reads the settings and file
 * contents left by the stage before, so its blocks cannot be reordered.
 */
#include "platform/settingsstore.h"
#include "text/colortype.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace sg;

// Registers the optional with Qt's meta-type system so that it can be a column type.
Q_DECLARE_METATYPE(std::optional<int>)

class TestColorType : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void effectiveType_data()
    {
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<int>("shades");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<int>("expected");
        // An empty optional stands for a setting that could not be read; -1 in the other two
        // columns means that the value is absent.
        const std::optional<int> none;
        QTest::newRow("stored as it is") << std::optional<int>(5) << -1 << -1 << 5;
        QTest::newRow("nothing readable") << none << -1 << -1 << 1;
        QTest::newRow("nothing readable, shades set") << none << 8 << -1 << 1;
        QTest::newRow("shades 0 reduces") << std::optional<int>(7) << 0 << -1 << 1;
        // The remainder by 3 survives a change of shades: 7 gives 1, and 8 shades add 3, so 4.
        // Stored types from 8 upwards count as 2 instead, which is why 12 becomes 2 and not 0.
        QTest::newRow("shades 8 raises by 3") << std::optional<int>(7) << 8 << -1 << 4;
        QTest::newRow("shades 256 raises by 6") << std::optional<int>(5) << 256 << -1 << 8;
        QTest::newRow("type 8 counts as tri-colour") << std::optional<int>(8) << 8 << -1 << 5;
        QTest::newRow("beyond 8 counts as tri-colour") << std::optional<int>(12) << 0 << -1 << 2;
        QTest::newRow("other shades only reduce") << std::optional<int>(4) << 2 << -1 << 1;
        // A fixed type within 0 to 8 overrides both other inputs; 9 is out of range, so the stored
        // 4 stands.
        QTest::newRow("fixed type wins") << std::optional<int>(4) << 8 << 3 << 3;
        QTest::newRow("fixed type 0") << none << -1 << 0 << 0;
        QTest::newRow("unknown fixed type ignored") << std::optional<int>(4) << -1 << 9 << 4;
        QTest::newRow("unknown stored type") << std::optional<int>(12) << -1 << -1 << 1;
        QTest::newRow("negative stored type") << std::optional<int>(-2) << -1 << -1 << 1;
    }
    void effectiveType()
    {
        QFETCH(std::optional<int>, stored);
        QFETCH(int, shades);
        QFETCH(int, fixed);
        QFETCH(int, expected);
        QCOMPARE(EffectiveColorType(stored, shades, fixed), expected);
    }

    void readsTheSettingsAndConfigIni()
    {
        TSettingsStore &store = TSettingsStore::instance();
        QCOMPARE(ReadSignColorType(), 1);
        store.setValue(kMainKey, "ColorType", 7);
        store.setValue(kMainKey, "SignRotate", true);
        QCOMPARE(ReadSignColorType(), 7);

        QDir().mkpath(TSettingsStore::folder());
        QFile ini(TSettingsStore::folder() + "/config.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nColourShades=8\n");
        ini.close();
        // The stored 7 reduces to 1, and the 8 shades from the file raise it to 4.
        QCOMPARE(ReadSignColorType(), 4);

        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Section and key match in any letter case and with spaces around the equals sign. The
        // fixed type must beat the shades, which alone would give 4 again.
        ini.write("[settings]\ncolourtype = 6\nColourShades=8\n");
        ini.close();
        QCOMPARE(ReadSignColorType(), 6);

        store.setValue(kMainKey, "ColorType", "not a number");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.close();
        QCOMPARE(ReadSignColorType(), 1);

        // The reload comes before the two getters so that they reflect the store as it is now,
        // with SignRotate still set from above.
        ReloadSignColorSettings();
        QCOMPARE(SignColorType(), 1);
        QVERIFY(SignRotated());
        SetSignColorType(42);
        QCOMPARE(SignColorType(), 1);
    }

    void typeProperties()
    {
        QCOMPARE(ColorTypeName(0), QStringLiteral("Single-Colour"));
        QCOMPARE(ColorTypeName(4), QStringLiteral("Bi-Colour 64"));
        QCOMPARE(ColorTypeName(8), QStringLiteral("Tri-Colour 65536"));
        QCOMPARE(PictureDepth(4), 8);
        QCOMPARE(PictureDepth(5), 24);
        QVERIFY(IsOnOffColorType(2));
        QVERIFY(!IsOnOffColorType(3));
    }
};

QTEST_GUILESS_MAIN(TestColorType)
#include "tst_colortype.moc"
