// sgctl with text messages: render makes the page files and pictures a Send makes, send and
// quick-send take them to the virtual sign (one sign and a group of signs), and documents
// that cannot be read are refused without writing or sending anything.
#include "sgctlrun.h"
#include "signops/addressbookfile.h"
#include "support/simsign.h"
#include "text/colortype.h"
#include "text/embfile.h"
#include "text/embpagebuilder.h"
#include "text/glyphprovider.h"
#include "text/historystore.h"
#include "text/itemcodes.h"
#include "text/sgedit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

bool HasTwoColours(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// A message of three pages.
QString WriteMessage(const QTemporaryDir &dir, TGlyphProvider &glyphs)
{
    TSGEdit edit(glyphs, MakeMemoryHistoryStore());
    edit.TypeText(u"First page");
    edit.TypeItem(icPageBreak);
    edit.TypeText(u"Second");
    edit.TypeItem(icPageBreak);
    edit.TypeText(u"Third");
    const QString path = dir.filePath("message.sgt");
    edit.SaveToFile(path);
    return path;
}

const QStringList kSentFiles{"0000.emb", "0001.emb", "0002.emb", "autorun.rdf"};

} // namespace

class TestSgctlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void send_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("VAV 3.x") << 3;
        QTest::newRow("VAV 2.x") << 1;
        QTest::newRow("VAV 1.x") << 0;
    }
    // Quick Send keeps the sign's other files and clock; Send clears the memory and sets the
    // clock first. Both store the pages and the schedule and restart the sign's program,
    // which then shows the first page.
    void send()
    {
        QFETCH(int, level);
        TSimSign sign;
        QVERIFY2(sign.start(level), qPrintable(sign.errorText()));
        QTemporaryDir dir;
        TDesktopGlyphProvider glyphs;
        const QString message = WriteMessage(dir, glyphs);
        QVERIFY(WriteFile(dir.filePath("keep.txt"), "kept"));
        QCOMPARE(Sgctl(At(sign) + QStringList{"put", dir.filePath("keep.txt")}).Exit, 0);

        TRun r = Sgctl(At(sign) + QStringList{"quick-send", message});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(sign.StoredNames(), kSentFiles + QStringList{"keep.txt"});
        QVERIFY(sign.Transcript().filter("memory cleared").isEmpty());
        QVERIFY(sign.Transcript().filter("clock set to").isEmpty());
        QCOMPARE(sign.Transcript().filter("sign restarted (closing 'z')").size(), 1);
        QCOMPARE(sign.Transcript().filter("show 0000.emb").size(), 1);

        ReloadSignColorSettings();
        TSGEdit edit(glyphs, MakeMemoryHistoryStore());
        edit.LoadFromFile(message);
        for (int page = 0; page < 3; ++page)
            QCOMPARE(sign.StoredFile(PageFileName(page)),
                     EmbFileBytes(BuildEmbPage(edit, page), SignColorType()));

        r = Sgctl(At(sign) + QStringList{"send", message});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(sign.StoredNames(), kSentFiles);
        QCOMPARE(sign.Transcript().filter("memory cleared").size(), 1);
        QCOMPARE(sign.Transcript().filter("clock set to").size(), 1);
        QCOMPARE(sign.Transcript().filter("sign restarted (closing 'z')").size(), 2);

        // What the sign shows now is the message (the virtual sign serves its screen at level 3).
        if (level == 3) {
            QCOMPARE(Sgctl(At(sign) + QStringList{"snapshot", dir.filePath("screen.png")}).Exit, 0);
            QVERIFY2(HasTwoColours(QImage(dir.filePath("screen.png"))), "the sign shows no text");
        }
    }

    // Every sign of the group gets the message; one that cannot be reached is named on its
    // own line and the status is 1.
    void sendToGroupOfThree()
    {
        TSimSign bus;
        QVERIFY2(bus.start(3, {"--sign", "2", "--sign", "5", "--sign", "7"}),
                 qPrintable(bus.errorText()));
        TCommSignList book;
        for (const char *address : {"5", "2", "7"})
            book.append({address, QStringLiteral("Sign ") + address, "", "Lobby", "RS485",
                         bus.device(), QString::number(TSimSign::kFastLine), ""});
        TAddressBookFile(TAddressBookFile::DefaultPath()).Save(book);
        QTemporaryDir dir;
        TDesktopGlyphProvider glyphs;
        const QString message = WriteMessage(dir, glyphs);

        TRun r = Sgctl({"--target-group", "Lobby", "send", message});
        QCOMPARE(r.Exit, 0);
        for (const QString address : {"2", "5", "7"})
            QCOMPARE(QDir(bus.StorePath() + "/" + address)
                         .entryList(QDir::Files)
                         .filter(QRegularExpression("\\.(emb|rdf)$")),
                     kSentFiles);

        book.append({"9", "Gone", "", "Lobby", "RS485", "/dev/no-such-sign", "9600", ""});
        TAddressBookFile(TAddressBookFile::DefaultPath()).Save(book);
        r = Sgctl({"--target-group", "Lobby", "quick-send", message});
        QCOMPARE(r.Exit, 1);
        QCOMPARE(r.Err,
                 QByteArray("sgctl: Sign#9:Can not open. /dev/no-such-sign does not exists.\n"));
        QCOMPARE(bus.Transcript().filter("sign restarted (closing 'z')").size(), 6);
    }

    void writesEveryPage()
    {
        QTemporaryDir dir;
        TDesktopGlyphProvider glyphs;
        const QString message = WriteMessage(dir, glyphs);
        const QString out = dir.filePath("out");

        // As cron starts it: no runtime folder, about which Qt would warn on stderr.
        QProcessEnvironment cron = QProcessEnvironment::systemEnvironment();
        cron.remove("XDG_RUNTIME_DIR");
        const TRun r = Sgctl({"render", message, "--out", out}, {}, cron);
        QCOMPARE(r.Exit, 0);
        QCOMPARE(r.Err, QByteArray());
        const QStringList names{"0000.emb", "0000.png", "0001.emb",
                                "0001.png", "0002.emb", "0002.png"};
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
        QStringList printed;
        for (const QString &name : names)
            printed << QDir(out).filePath(name);
        QCOMPARE(QString::fromUtf8(r.Out).split('\n', Qt::SkipEmptyParts), printed);

        // What a Send of the same file would upload, and what its pages look like.
        ReloadSignColorSettings();
        TSGEdit edit(glyphs, MakeMemoryHistoryStore());
        edit.LoadFromFile(message);
        QCOMPARE(edit.Layout.PageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(ReadFile(QDir(out).filePath(PageFileName(page))),
                     EmbFileBytes(BuildEmbPage(edit, page), SignColorType()));
            const QImage expected =
                edit.Layout.PageImage(page).convertToFormat(QImage::Format_RGB32);
            const QImage picture(
                QDir(out).filePath(QStringLiteral("%1.png").arg(page, 4, 10, QChar('0'))));
            QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), expected);
            QVERIFY2(HasTwoColours(picture), "the page shows no text");
        }
    }

    void refusesUnreadableDocument_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("not a document") << "garbage";
        QTest::newRow("cut in half") << "truncated";
        QTest::newRow("no such file") << "missing";
    }
    // One line, exit 2, no folder or file made and nothing sent.
    void refusesUnreadableDocument()
    {
        QFETCH(QString, document);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.sgt");
        if (document == "garbage") {
            QVERIFY(WriteFile(path, "plain text, no magic"));
        } else if (document == "truncated") {
            TDesktopGlyphProvider glyphs;
            const QByteArray whole = ReadFile(WriteMessage(dir, glyphs));
            QVERIFY(WriteFile(path, whole.left(whole.size() / 2)));
        }
        TSimSign sign;
        QVERIFY2(sign.start(3), qPrintable(sign.errorText()));
        const QList<QStringList> commands{{"render", path, "--out", dir.filePath("out")},
                                          At(sign) + QStringList{"send", path},
                                          At(sign) + QStringList{"quick-send", path}};
        for (const QStringList &args : commands) {
            const TRun r = Sgctl(args);
            QCOMPARE(r.Exit, 2);
            QCOMPARE(r.Out, QByteArray());
            QVERIFY2(r.Err.startsWith("sgctl: ") && r.Err.count('\n') == 1, r.Err.constData());
        }
        QVERIFY(!QFile::exists(dir.filePath("out")));
        QCOMPARE(sign.Transcript().filter("rx packet").size(), 0);
    }
};

QTEST_MAIN(TestSgctlText)
#include "tst_sgctltext.moc"
