// sgctl render: the page files and pictures of a text message, as a Send makes them, and
// documents it refuses without writing anything.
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
#include <QTemporaryDir>
#include <QTest>

using namespace sg;

namespace {

// Exit stays -1 when the program could not be started, ran too long or crashed, so it never equals
// a status that sgctl returns itself.
struct TRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

TRun Sgctl(const QStringList &args)
{
    QProcess process;
    // The program's path comes from the SGCTL variable. If that is unset, the start fails, the
    // wait returns false and the caller sees -1.
    process.start(qEnvironmentVariable("SGCTL"), args);
    TRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to go, so that the QProcess is not destroyed while its
        // child still runs.
        process.waitForFinished();
        return run;
    }
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// An unreadable file and an empty one both give an empty array.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only if all bytes were taken and flush() could hand the buffered ones to the system.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

bool HasTwoColours(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // One pixel unlike the top left corner is enough. A picture that failed to load has no
            // pixels and gives false.
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// A message of three pages.
QString WriteMessage(const QTemporaryDir &dir, TGlyphProvider &glyphs)
{
    // Two page breaks make three pages, the count that writesEveryPage expects.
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

} // namespace

class TestSgctlRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesEveryPage()
    {
        QTemporaryDir dir;
        TDesktopGlyphProvider glyphs;
        const QString message = WriteMessage(dir, glyphs);
        const QString out = dir.filePath("out");

        const TRun r = Sgctl({"render", message, "--out", out});
        QCOMPARE(r.Exit, 0);
        QCOMPARE(r.Err, QByteArray());
        const QStringList names{"0000.emb", "0000.png", "0001.emb",
                                "0001.png", "0002.emb", "0002.png"};
        // Hidden files are listed too, so a leftover temporary file would fail the comparison.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
        QStringList printed;
        for (const QString &name : names)
            printed << QDir(out).filePath(name);
        // Standard output names each file written, with its full path, one per line and in name
        // order.
        QCOMPARE(QString::fromUtf8(r.Out).split('\n', Qt::SkipEmptyParts), printed);

        // What a Send of the same file would upload, and what its pages look like.
        ReloadSignColorSettings();
        TSGEdit edit(glyphs, MakeMemoryHistoryStore());
        // The expected pages are built from the saved file, just as sgctl reads it, not from the
        // editor that wrote it.
        edit.LoadFromFile(message);
        QCOMPARE(edit.Layout.PageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(ReadFile(QDir(out).filePath(PageFileName(page))),
                     EmbFileBytes(BuildEmbPage(edit, page), SignColorType()));
            // QImage treats pictures of different pixel formats as unequal, so both sides are
            // converted to the same one first.
            const QImage expected =
                edit.Layout.PageImage(page).convertToFormat(QImage::Format_RGB32);
            // The page number is padded to four digits: page 2 gives "0002.png".
            const QImage picture(
                QDir(out).filePath(QStringLiteral("%1.png").arg(page, 4, 10, QChar('0'))));
            QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), expected);
            // Two blank pictures would also be equal, so this makes sure that something was drawn.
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
    // One line, exit 2, and no folder or file made.
    void refusesUnreadableDocument()
    {
        QFETCH(QString, document);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.sgt");
        // The "missing" row matches neither branch, so the path stays without a file.
        if (document == "garbage") {
            QVERIFY(WriteFile(path, "plain text, no magic"));
        } else if (document == "truncated") {
            TDesktopGlyphProvider glyphs;
            const QByteArray whole = ReadFile(WriteMessage(dir, glyphs));
            // The first half keeps the genuine start of a message, so unlike the garbage row the
            // fault lies further in.
            QVERIFY(WriteFile(path, whole.left(whole.size() / 2)));
        }
        const TRun r = Sgctl({"render", path, "--out", dir.filePath("out")});
        QCOMPARE(r.Exit, 2);
        QCOMPARE(r.Out, QByteArray());
        QVERIFY2(r.Err.startsWith("sgctl: ") && r.Err.count('\n') == 1, r.Err.constData());
        QVERIFY(!QFile::exists(dir.filePath("out")));
    }
};

// With Qt Gui linked this creates a GUI application object, which Qt's font classes require; the
// guiless form would not.
QTEST_MAIN(TestSgctlRender)
#include "tst_sgctlrender.moc"
