/*
 * Tests saving and opening whole documents and pasting copied ranges, above all that refused input
 * leaves the editor as it was. Small scripts build the content, SaveToStream turns it into bytes,
 * and the tests hand those bytes back intact, cut short or patched at fixed offsets through
 * LoadFromFile or LoadFromStream. Opening replaces the document and forgets its undo steps, while
 * pasting inserts at the caret as a single step that can be undone.
 */
#include "editdoc.h"

#include "base/errors.h"
#include "text/colorkinds.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

using namespace sg;

namespace {

constexpr qsizetype kVersionAt = 8;
// 8 + 4 + 4 + 4 = 20, so the width is the first value inside the page chunk.
constexpr qsizetype kPageWidthAt = 20; // magic, version, "PAGE" and its length

// Gives the message of a thrown Exception, or a null string when the action returns normally.
// Exceptions of other types pass through and fail the test by themselves.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

// The array is taken by value, so the caller's good bytes stay intact for the next row. The four
// bytes from the offset on must lie within the array.
QByteArray withI32(QByteArray bytes, qsizetype at, int32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// "ab" green, "cd" red in bold, a time field, a paragraph, "e" green; on a 64 x 32 page
// with a grey background, 1 pixel of character spacing and centred lines.
void writeSample(TEditDoc &doc)
{
    TSGPageSettings settings = doc.edit.Layout.PageSettings();
    settings.PageWidth = 64;
    settings.PageHeight = 32;
    settings.BkgndColor = 0x404040;
    settings.CharSpace = 1;
    settings.HorzAlign = haCenter;
    doc.edit.SetPageSettings(settings);
    doc.Run(QStringLiteral("c:2 t:ab c:1 B t:cd"));
    doc.edit.InsertTimeField(TSGTimeFormat(0, QStringLiteral("hh:nn")));
    // The second B switches bold off again, so "e" differs from "cd" in font as well as in colour.
    doc.Run(QStringLiteral("B c:2 P t:e"));
}

// What an editor shows and would undo, for checking that a refused load changed nothing.
struct TSnapshot {
    QString codes;
    TSGPageSettings settings;
    qsizetype caret;
    bool canUndo;
    bool modified;
    // The table sizes reveal a refused load that had already registered fonts or formats, even if
    // the text itself looks untouched.
    qsizetype fonts;
    qsizetype timeFormats;
    QByteArray background;

    explicit TSnapshot(const TEditDoc &doc)
        : codes(doc.Codes()), settings(doc.edit.Layout.PageSettings()), caret(doc.edit.Caret()),
          canUndo(doc.edit.CanUndo()), modified(doc.edit.Modified),
          fonts(doc.edit.Objects.Fonts.Count()), timeFormats(doc.edit.Objects.TimeFormats.Count()),
          background(doc.edit.Objects.Background.Bytes)
    {
    }
    // Being defaulted, the comparison takes in a newly added member without further work.
    bool operator==(const TSnapshot &) const = default;
};

// Finds the first occurrence of the character and looks up the font in force there. Positions
// start at 1. The character must occur in the text, as nothing else ends the search. The reference
// points into the editor's font table, so use it before that table changes.
const TSGFont &fontOfCharacter(const TSGEdit &edit, char16_t character)
{
    qsizetype p = 1;
    while (edit.Text.At(p) != TItemCode(character))
        ++p;
    return edit.Objects.Fonts.Items(ObjectIndexOf(StateAt(edit.Text, p).Font));
}

} // namespace

class TstEditFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("message.sgt"));
        TEditDoc source;
        writeSample(source);
        source.edit.SaveToFile(path);
        QVERIFY(!source.edit.Modified);

        TEditDoc opened;
        // The target starts with text and a background of its own, so anything left over from
        // before the load would show.
        opened.Run(QStringLiteral("t:old P t:text"));
        opened.edit.Objects.Background.Bytes = QByteArray("BM-own");
        opened.edit.LoadFromFile(path);
        // Ranges exclude their end, so Length() + 1 covers the last item. The time field adds
        // nothing to the plain text, and the paragraph break comes out as CR LF.
        QCOMPARE(opened.edit.PlainText(1, opened.edit.Text.Length() + 1),
                 QStringLiteral("abcd\r\ne"));
        QCOMPARE(opened.edit.Layout.PageSettings(), source.edit.Layout.PageSettings());
        const TSGFont &bold = fontOfCharacter(opened.edit, u'c');
        QCOMPARE(bold.Name, QStringLiteral("SG Pixel"));
        QVERIFY(bold.Style & TSGFont::fsBold);
        QVERIFY(!(fontOfCharacter(opened.edit, u'e').Style & TSGFont::fsBold));
        QCOMPARE(opened.edit.Objects.TimeFormats.Count(), 1);
        QVERIFY(opened.edit.Objects.Background.Bytes.isEmpty()); // the file has none
        QCOMPARE(opened.edit.Caret(), 1);
        QVERIFY(!opened.edit.HasSelection());
        QVERIFY(!opened.edit.CanUndo());
        QVERIFY(!opened.edit.Modified);
        QCOMPARE(opened.edit.SelectedColor, 2); // the look of the first character
        QCOMPARE(opened.edit.Layout.TextInfo().Pages.front().Lines.size(), size_t(2));

        // Saved again, the opened text is the same file.
        QCOMPARE(opened.edit.SaveToStream(1, opened.edit.Text.Length() + 1),
                 source.edit.SaveToStream(1, source.edit.Text.Length() + 1));
    }

    // An opened document keeps the version it was written in, so saving it again does not silently
    // upgrade the file. A sensor field is used because its stored format depends on the version.
    void versionOfTheOpenedFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.sgt"));
        TEditDoc source;
        source.edit.InsertSensorField(TSGTempFormat());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Must be set before SaveToStream, which writes the bytes for the version in force at that
        // moment.
        source.edit.DocumentVersion = 0; // sensor formats then have no sensor type
        file.write(source.edit.SaveToStream(1, source.edit.Text.Length() + 1));
        file.close();

        TEditDoc opened;
        opened.edit.LoadFromFile(path);
        QCOMPARE(opened.edit.DocumentVersion, 0);
        QCOMPARE(opened.edit.Objects.TempFormats.Count(), 1);
        const QByteArray saved = opened.edit.SaveToStream(1, opened.edit.Text.Length() + 1);
        QCOMPARE(qFromLittleEndian<int32_t>(saved.constData() + kVersionAt), 0);
    }

    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        TEditDoc sample;
        writeSample(sample);
        const QByteArray good = sample.edit.SaveToStream(1, sample.edit.Text.Length() + 1);
        const QString bad = QStringLiteral("Bad file format");
        QTest::newRow("truncated") << "a.sgt" << good.left(good.size() - 5) << bad;
        // The replacement is also 8 bytes long, so everything after it keeps its offset and only
        // the magic can cause the refusal.
        QTest::newRow("wrong magic")
            << "b.sgt" << QByteArray("\x8BSGX\r\n\x1A\n") + good.mid(8) << bad;
        QTest::newRow("newer version")
            << "c.sgt" << withI32(good, kVersionAt, 2)
            << QStringLiteral("A newer version of KOR LED Center is required.");
        QTest::newRow("page of no width") << "d.sgt" << withI32(good, kPageWidthAt, 0) << bad;
        QTest::newRow("huge page") << "e.sgt" << withI32(good, kPageWidthAt, 100000) << bad;
        // An empty name means that no file is created, and an empty message that any failure text
        // will do.
        QTest::newRow("missing") << "" << QByteArray() << QString();
    }

    void refusedFileChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("absent.sgt"));
        if (!name.isEmpty()) {
            path = dir.filePath(name);
            // The file object lives only in this block: its destructor flushes and closes the file
            // before the load below opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        TEditDoc doc;
        // Text, undo steps, a moved caret and a background give the snapshot something to lose in
        // each respect.
        doc.Run(QStringLiteral("c:1 t:keep P t:me L"));
        doc.edit.Objects.Background.Bytes = QByteArray("BM-own");
        const TSnapshot before(doc);
        const QString failure = failureOf([&] { doc.edit.LoadFromFile(path); });
        if (message.isEmpty())
            QVERIFY(!failure.isEmpty());
        else
            QCOMPARE(failure, message);
        QVERIFY(TSnapshot(doc) == before);
    }

    void saveFailureKeepsModified()
    {
        QTemporaryDir dir;
        TEditDoc doc;
        doc.Run(QStringLiteral("t:x"));
        // The parent directories do not exist, so the file cannot be created. Clearing the
        // modified mark before the write has succeeded would let the user close the editor and
        // lose the text.
        QVERIFY(
            !failureOf([&] { doc.edit.SaveToFile(dir.filePath("no/such/dir.sgt")); }).isEmpty());
        QVERIFY(doc.edit.Modified);
    }

    // A selection copied from inside a red run and pasted over another selection: red as it
    // was, in one undo step that brings the replaced text back.
    void pasteIsOneStep()
    {
        TEditDoc source;
        // Home, one step right and two items selected gives "bc". The switch to colour 1 stands
        // before "a", outside the range, so the copy has to carry the colour in force at its
        // start.
        source.Run(QStringLiteral("c:1 t:abc c:3 t:d H R S:2"));
        const qsizetype from = source.edit.SelectionStart();
        const qsizetype to = source.edit.SelectionEnd();
        QCOMPARE(source.edit.PlainText(from, to), QStringLiteral("bc"));
        const QByteArray copied = source.edit.SaveToStream(from, to);

        TEditDoc target;
        // L puts the caret before "z" and S:-1 selects "y" backwards, which is the item the paste
        // replaces.
        target.Run(QStringLiteral("c:2 t:xyz L S:-1"));
        const QString before = target.Look();
        target.edit.LoadFromStream(copied, false);
        // Each brace pair gives font and colour. The switch back to colour 2 before "z" keeps the
        // pasted red from running on into the old text.
        QCOMPARE(target.Look(), QStringLiteral("{0,2}x{0,1}bc{0,2}z"));
        QVERIFY(target.edit.Modified);
        // With false as the second argument the page settings in the copied bytes are left aside.
        QCOMPARE(target.edit.Layout.PageSettings(), TSGPageSettings());

        target.edit.Undo();
        QCOMPARE(target.Look(), before);
        target.edit.Redo();
        QCOMPARE(target.Look(), QStringLiteral("{0,2}x{0,1}bc{0,2}z"));
        // Typing goes on after the pasted text.
        target.Run(QStringLiteral("c:2 t:!"));
        QCOMPARE(target.Look(), QStringLiteral("{0,2}x{0,1}bc{0,2}!z"));
    }

    void onlyOpeningTakesTheBackground()
    {
        TEditDoc source;
        source.edit.InsertCounter(TSGDecounter());
        source.edit.Objects.Background.Bytes = QByteArray("BM-theirs");
        const QByteArray copied = source.edit.SaveToStream(1, source.edit.Text.Length() + 1);

        TEditDoc target;
        target.edit.Objects.Background.Bytes = QByteArray("BM-own");
        // The same bytes are pasted twice to show that an equal counter is found in the table and
        // reused, although the text then holds two field codes.
        target.edit.LoadFromStream(copied, false);
        target.edit.LoadFromStream(copied, false);
        QCOMPARE(target.edit.Objects.Counters.Count(), 1); // shared, not copied twice
        QCOMPARE(target.Codes().count(u'@'), 2);
        QCOMPARE(target.edit.Objects.Background.Bytes, QByteArray("BM-own"));

        // Opening takes it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("counter.sgt"));
        source.edit.SaveToFile(path);
        target.edit.LoadFromFile(path);
        QCOMPARE(target.edit.Objects.Background.Bytes, QByteArray("BM-theirs"));
    }

    void pasteWithPageUndoneTogether()
    {
        TEditDoc source;
        writeSample(source);
        const QByteArray copied = source.edit.SaveToStream(1, source.edit.Text.Length() + 1);

        TEditDoc target;
        // H leaves the caret before "x", so the pasted text ends up in front of it.
        target.Run(QStringLiteral("t:x H"));
        const QString before = target.Codes();
        target.edit.LoadFromStream(copied, true);
        QCOMPARE(target.edit.Layout.PageSettings(), source.edit.Layout.PageSettings());
        QCOMPARE(target.edit.PlainText(1, target.edit.Text.Length() + 1),
                 QStringLiteral("abcd\r\nex"));
        // Page and text come back with one Undo; as two steps, the user could end up with the old
        // text on the new page.
        target.edit.Undo();
        QCOMPARE(target.edit.Layout.PageSettings(), TSGPageSettings());
        QCOMPARE(target.Codes(), before);
    }

    void refusedPasteChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withPage");

        TEditDoc sample;
        writeSample(sample);
        const QByteArray good = sample.edit.SaveToStream(1, sample.edit.Text.Length() + 1);
        // A chunk after TEXT: the whole text is valid, yet none of it is pasted.
        QByteArray late = good.left(good.size() - 8);
        // The 8 bytes cut off are the end tag and its zero length; they return after an empty
        // unknown chunk, 4 x 4 = 16 bytes. The length is passed explicitly because the zeros would
        // otherwise end the string after "ABCD".
        late += QByteArray("ABCD\0\0\0\0FEND\0\0\0\0", 16);
        // One byte more than the end chunk is removed, so the data before it is incomplete too.
        QTest::newRow("truncated") << good.left(good.size() - 9) << false;
        QTest::newRow("chunk after text") << late << false;
        QTest::newRow("newer version") << withI32(good, kVersionAt, 7) << false;
        QTest::newRow("bad page with page") << withI32(good, kPageWidthAt, -1) << true;
    }

    void refusedPasteChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withPage);
        TEditDoc doc;
        // Leaves "a" selected. A paste that deleted the selection before checking the bytes would
        // be caught here.
        doc.Run(QStringLiteral("t:ab L S:-1"));
        const TSnapshot before(doc);
        QVERIFY(!failureOf([&] { doc.edit.LoadFromStream(bytes, withPage); }).isEmpty());
        QVERIFY(TSnapshot(doc) == before);
        // The snapshot does not record the selection, so it is checked separately.
        QVERIFY(doc.edit.HasSelection());
    }
};

QTEST_GUILESS_MAIN(TstEditFile)
#include "tst_editfile.moc"
