/*
 * Checks the two kinds of settings file: the store that holds the program's own values, and the
 * layered ini reader that looks through a list of files. Apart from the shared store, each case
 * works in a temporary directory. The shared store's location comes from XDG_CONFIG_HOME, so that
 * variable must be set for the run, and the file found there is really written.
 */
#include "platform/configini.h"
#include "platform/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;

namespace {
void writeFile(const QString &path, const QByteArray &text)
{
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // carries on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storeLivesInThePrivateIniFile()
    {
        TSettingsStore &store = TSettingsStore::instance();
        QCOMPARE(store.filePath(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + "/Orvane/Kor2006 LED Center/settings.ini");
        store.setValue(kMainKey, "Protocol", 1);
        store.setValue("Main", "Left", 40);
        // The values have to reach the disk before the permissions and the text are read back.
        store.sync();
        // The mask drops Qt's separate owner bits and leaves user, group and others, so any access
        // for group or others fails the comparison.
        QCOMPARE(QFile::permissions(store.filePath()) & 0x0FFF,
                 QFile::ReadUser | QFile::WriteUser);
        QFile f(store.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("[General]\nProtocol=1"));
        QVERIFY(text.contains("[Main]\nLeft=40"));
    }

    void readersFallBackToTheirDefault()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        writeFile(path, "[General]\nProtocol=abc\nFlag=maybe\n[Main]\nTop=12\n");
        TSettingsStore store(path);
        // Text that is no number counts like a missing key, and so does a flag that is neither
        // true nor false.
        QCOMPARE(store.intValue(kMainKey, "Protocol", 3), 3);
        QCOMPARE(store.intValue(kMainKey, "Missing", 7), 7);
        QCOMPARE(store.intValue("Main", "Top", 0), 12);
        QCOMPARE(store.boolValue(kMainKey, "Flag", true), true);
        QCOMPARE(store.text("Main", "Nothing", "dflt"), QStringLiteral("dflt"));
    }

    void configIniFollowsPrivateProfileRules()
    {
        QTemporaryDir dir;
        const QString user = dir.filePath("user.ini");
        const QString program = dir.filePath("program.ini");
        writeFile(user, "[settings]\n  codepage =  windows-1251  \n");
        writeFile(program, "[Settings]\nCodePage=x\nColorType = 3 = three\n; Hidden=1\n[Other]\nKey=v\n");
        // The order matters: the first file that has the key wins, so the user's windows-1251
        // hides the program's x.
        const TConfigIni ini({user, program});
        QCOMPARE(ini.readString("SETTINGS", "CodePage", "d"), QStringLiteral("windows-1251"));
        // Only the first equals sign separates key and value, and names match in any case.
        QCOMPARE(ini.readString("Settings", "colortype", "d"), QStringLiteral("3 = three"));
        QCOMPARE(ini.readString("Settings", "Key", "d"), QStringLiteral("d"));
        QCOMPARE(ini.readString("Settings", "; Hidden", "d"), QStringLiteral("d"));
        // "3 = three" is not a number as a whole, so the default comes back rather than 3.
        QCOMPARE(ini.readInt("Settings", "ColorType", 9), 9);
    }

    void configIniWritesOnlyTheUsersFile()
    {
        QTemporaryDir dir;
        // The sub directory does not exist yet, so the first write has to create it.
        const QString user = dir.filePath("sub/user.ini");
        const QString program = dir.filePath("program.ini");
        writeFile(program, "[Settings]\nProductTarget=base\n");
        const TConfigIni ini({user, program});
        QVERIFY(ini.writeString("Settings", "ProductTarget", "dealer"));
        QVERIFY(ini.writeString("Fonts", "Count", "2"));
        QVERIFY(ini.writeString("settings", "productTARGET", "other"));
        QCOMPARE(ini.readString("Settings", "ProductTarget", ""), QStringLiteral("other"));
        QCOMPARE(ini.readInt("Fonts", "Count", 0), 2);
        QFile f(user);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The third write replaced the existing line in place and took over the new spelling of
        // the key, while the section kept its old one.
        QCOMPARE(f.readAll(), QByteArray("[Settings]\nproductTARGET=other\n[Fonts]\nCount=2\n"));
        QFile p(program);
        QVERIFY(p.open(QIODevice::ReadOnly));
        QCOMPARE(p.readAll(), QByteArray("[Settings]\nProductTarget=base\n"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
