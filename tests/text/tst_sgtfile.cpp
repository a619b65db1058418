/*
 * Checks the chunked document format from both sides: the bytes the writer produces, and how the
 * reader treats whole, damaged and unusual files. A document goes through WriteSgtDocument to
 * bytes, through ReadSgtDocument to a document with its own object lists, and through
 * InsertSgtObjects or PasteSGRichText into the lists of a target document. List indexes change on
 * the way, so the round trip compares what the items mean and not their codes. Damaged files are
 * built chunk by chunk with fileOf(), and a failed insert has to leave the target as it was.
 */
#include "hexfixture.h"

#include "base/bytewriter.h"
#include "base/errors.h"
#include "text/colorkinds.h"
#include "text/oledate.h"
#include "text/sgrichtext.h"
#include "text/sgtchunks.h"
#include "text/sgtfile.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

using namespace sg;

namespace {

using TChunkList = QList<std::pair<QByteArray, QByteArray>>;
using TCodes = std::vector<TItemCode>;

// The reader gives this one message for every kind of damage tested here; only a newer version
// number has a message of its own.
const QString kBadFormat = QStringLiteral("Bad file format");

// The page of a new editor.
TSGPageRecord newPage()
{
    // These values are part of the bytes compared with empty-document.sgt.hex, so a change here
    // breaks emptyDocumentBytes.
    TSGPageRecord page;
    page.HorzAlign = 1;
    page.VertAlign = 5;
    page.TabSize = 32;
    return page;
}

// Returns the message of the exception, or an empty string when the action succeeds. Exceptions of
// other types pass through and fail the test.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

TChunkList chunksOf(const QByteArray &file)
{
    TChunkList chunks;
    // The first chunk starts after 8 bytes of magic and 4 of version. Each one has a 4-byte tag
    // and a 4-byte little-endian length before its data, so fewer than 8 remaining bytes end the
    // walk.
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray tag = file.mid(at, 4);
        const auto length = qFromLittleEndian<uint32_t>(file.constData() + at + 4);
        chunks.append(std::make_pair(tag, file.mid(at + 8, qsizetype(length))));
        at += 8 + qsizetype(length);
    }
    return chunks;
}

// Returns the first chunk with this tag. A chunk that is not there looks the same as an empty one.
QByteArray chunkData(const QByteArray &file, const QByteArray &tag)
{
    for (const auto &[name, data] : chunksOf(file)) {
        if (name == tag)
            return data;
    }
    return QByteArray();
}

QByteArray u32s(std::initializer_list<uint32_t> values)
{
    QByteArray bytes;
    TByteWriter out(bytes);
    for (uint32_t v : values)
        out.u32(v);
    return bytes;
}

// A document file of these chunks: magic, version, each chunk, and FEND unless the list
// ends with one of its own.
QByteArray fileOf(const TChunkList &chunks, int32_t version = 1)
{
    QByteArray bytes;
    TByteWriter out(bytes);
    // The length is given because the magic is exactly 8 bytes; the zero that ends the literal
    // must not be written.
    out.bytes(QByteArrayView("\x8BSGT\r\n\x1A\n", 8));
    out.i32(version);
    for (const auto &[tag, data] : chunks)
        WriteChunk(out, tag.constData(), data);
    if (chunks.isEmpty() || chunks.last().first != "FEND")
        WriteChunk(out, kChunkEnd, {});
    return bytes;
}

QByteArray oneFont()
{
    return HexBytes("01000000 01 41 01 00 0A000000"); // one font "A", 10 points
}

// The stream form makes objects comparable by content, whatever their index in a list.
template <class T> QByteArray streamOf(const T &object)
{
    QByteArray bytes;
    TByteWriter out(bytes);
    object.SaveToStream(out);
    return bytes;
}

// A document holding every kind of object, some of them twice over.
struct TRichDocument {
    TSGDocumentObjects objects;
    TRichDocument()
    {
        // The font list already holds a default font at index 0, so these two get 1 and 2. They
        // are equal on purpose, to show where duplicates are kept and where they are shared.
        TSGFont arial;
        arial.Name = QStringLiteral("Arial");
        arial.Size = 10;
        arial.Style = TSGFont::fsBold;
        objects.Fonts.Add(arial); // 1
        objects.Fonts.Add(arial); // 2: equal to 1
        TSGBitmap picture;
        picture.Bytes = QByteArray("BM-first");
        objects.Bitmaps.Add(picture);
        picture.Bytes = QByteArray("BM-second");
        objects.Bitmaps.Add(picture);
        objects.TimeFormats.Add(TSGTimeFormat(1, QStringLiteral("hh:nn")));
        objects.TimeFormats.Add(TSGTimeFormat(1, QStringLiteral("hh:nn"))); // equal
        objects.TimeFormats.Add(TSGTimeFormat(0, QStringLiteral("dddd")));
        TSGTempFormat humidity;
        humidity.SensorType = TSGTempFormat::stHumidity;
        humidity.IntDigits = 2;
        objects.TempFormats.Add(humidity);
        TSGDecounter counter;
        counter.Unit = TSGDecounter::cuCustom;
        counter.Time = WallClockToOleDate(QDate(2031, 1, 1), QTime(0, 0));
        counter.CountStep = 5;
        objects.Counters.Add(counter);
        TSGParaFormat indent;
        indent.FirstIndent = 4;
        indent.LeftIndent = 2;
        // This list too starts with a default entry, so the indent is number 1. The picture, time,
        // sensor, counter and colour lists begin empty, and their first entry is 0.
        objects.ParaFormats.Add(indent);
        objects.TextColors.Add(TSGTextColor(0x00FF00, 0x000080));
        objects.TextColors.Add(TSGTextColor(0xFFFFFF, 0x800000));
    }
};

// What every hard item of a text shows, in terms that do not depend on list indexes: the
// font and colour in effect and the item or its object's stream form.
QStringList describe(const TCodes &codes, const TSGDocumentObjects &objects, TSGTextState state)
{
    QStringList items;
    for (const TItemCode code : codes) {
        const int index = ObjectIndexOf(code);
        QString item;
        // Characters are sent to the default branch. Font and colour codes only change the state
        // and add no item, so two texts that differ in redundant switches alone are described the
        // same.
        switch (IsCharacterCode(code) ? 0 : FamilyOf(code)) {
        case icFont:
            state.Font = index;
            continue;
        case icColor:
            state.Color = int(code & 0xFFFF);
            continue;
        case icBitmap:
            item = "picture " + streamOf(objects.Bitmaps.Items(index)).toHex();
            break;
        case icTime:
            item = "time " + streamOf(objects.TimeFormats.Items(index)).toHex();
            break;
        case icTemperature:
            item = "sensor " + streamOf(objects.TempFormats.Items(index)).toHex();
            break;
        case icCounter:
            item = "counter " + streamOf(objects.Counters.Items(index)).toHex();
            break;
        case icParaFormat:
            item = "paragraph format " + streamOf(objects.ParaFormats.Items(index)).toHex();
            break;
        default:
            item = QString::number(code, 16);
            break;
        }
        // A set icCustomColor bit means that the low 15 bits are an index into the colour pairs;
        // without it the value is the colour kind itself.
        const bool pair = state.Color & int(icCustomColor);
        const QString color =
            pair ? "pair " + streamOf(objects.TextColors.Items(state.Color & 0x7FFF)).toHex()
                 : "kind " + QString::number(state.Color);
        const QString font = streamOf(objects.Fonts.Items(state.Font)).toHex();
        items.append(QStringLiteral("%1 in %2, %3").arg(item, font, color));
    }
    return items;
}

} // namespace

// Both types are used as test data columns, which needs them declared to the meta-type system
// before the first use below.
Q_DECLARE_METATYPE(TCodes)
Q_DECLARE_METATYPE(TSGTextState)

class TestSgtFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyDocumentBytes()
    {
        const TSGDocumentObjects objects;
        const QByteArray file = WriteSgtDocument(objects, newPage(), kModelVersion, {}, {});
        // Pins the format byte for byte, so a change in the order or size of any field shows up
        // even if the reader was changed to match.
        QCOMPARE(file.toHex(' '), HexFixture("empty-document.sgt.hex").toHex(' '));

        const auto read = ReadSgtDocument(file);
        QVERIFY(read->Codes.empty());
        QVERIFY(read->Page == newPage());
        QCOMPARE(read->Objects.Fonts.Count(), 1);
        QCOMPARE(read->Objects.ParaFormats.Count(), 1);
    }

    void colouredTextChunk()
    {
        // Only the objects the text uses are written, and they are numbered anew in the file: pair
        // 1 becomes 0, time format 2 becomes 0. Font 1 stays 1, because the font of the start
        // state takes place 0.
        const TRichDocument doc;
        const TCodes codes = {
            ColorKindCode(1),
            'H',
            'i',
            CustomColorCode(1),
            '!',
            ObjectCode(icFont, 1),
            ColorKindCode(1),
            ObjectCode(icTime, 2),
            icParagraph,
        };
        const QByteArray file = WriteSgtDocument(doc.objects, newPage(), 1, codes, {0, 0});
        QCOMPARE(chunkData(file, "TEXT").toHex(' '),
                 HexBytes("01 00 02 FF  48 00 00 00  69 00 00 00" // green, "Hi"
                          "00 80 02 FF  21 00 00 00"              // file pair 0, "!"
                          "01 00 01 FF  01 00 02 FF"              // file font 1, green
                          "00 00 04 FF  02 00 00 FF")             // file time 0, paragraph
                     .toHex(' '));
        QCOMPARE(chunkData(file, "COLR").toHex(), u32s({1, 0xFFFFFF, 0x800000}).toHex());
        // One entry: four zero bytes, then the length 4 and "dddd".
        QCOMPARE(chunkData(file, "TIME").toHex(),
                 HexBytes("01000000 00000000 04 64646464").toHex());
        // After the 4-byte count, Arial takes 12 bytes: a length byte, five letters, two bytes and
        // a 4-byte size. The default font takes 22.
        QCOMPARE(chunkData(file, "FONT").size(), 4 + 22 + 12); // the default font, then Arial
        // Bytes 28 to 31 of the page record are the text colour. It follows the start state, kind
        // 0, and not the green that the first code switches to.
        QCOMPARE(chunkData(file, "PAGE").mid(28, 4).toHex(), QByteArray("00000000"));
    }

    // A selection can begin in the middle of a run, where its font and colour were set by codes
    // outside it. The writer puts the starting colour in front of the text and makes the starting
    // font file font 0, so a pasted piece looks as it did in its place.
    void selectionStartState_data()
    {
        QTest::addColumn<TSGTextState>("start");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pairs");
        QTest::addColumn<uint32_t>("textColor");
        QTest::newRow("in the middle of a red run")
            << TSGTextState{0, 0} << HexBytes("00 00 02 FF  62 00 00 00  63 00 00 00") << u32s({0})
            << 0u;
        // The pair is renumbered to 0 in the text, while the page record holds 26 as its colour.
        QTest::newRow("in a custom pair, in another font")
            << TSGTextState{1, int(icCustomColor) | 1}
            << HexBytes("00 80 02 FF  62 00 00 00  63 00 00 00") << u32s({1, 0xFFFFFF, 0x800000})
            << 26u;
    }
    void selectionStartState()
    {
        QFETCH(TSGTextState, start);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pairs);
        QFETCH(uint32_t, textColor);
        const TRichDocument doc;
        const QByteArray file =
            WriteSgtDocument(doc.objects, newPage(), 1, TCodes{'b', 'c'}, start);
        QCOMPARE(chunkData(file, "TEXT").toHex(' '), text.toHex(' '));
        QCOMPARE(chunkData(file, "COLR").toHex(), pairs.toHex());
        QCOMPARE(qFromLittleEndian<uint32_t>(chunkData(file, "PAGE").constData() + 28), textColor);
        const auto read = ReadSgtDocument(file);
        QCOMPARE(read->Objects.Fonts.Items(0).Name, doc.objects.Fonts.Items(start.Font).Name);
    }

    void roundTrip_data()
    {
        QTest::addColumn<TCodes>("codes");
        QTest::addColumn<TSGTextState>("start");
        // Counts the codes in the TEXT chunk. The starting colour adds one unless the text begins
        // with a colour code: "characters" has three codes and writes four, while "colour kinds"
        // has four and writes four.
        QTest::addColumn<int>("writtenCodes");
        const TSGTextState red{0, 0};
        QTest::newRow("characters") << TCodes{'A', 'b', 0x20AC} << red << 4;
        QTest::newRow("font switches")
            << TCodes{ObjectCode(icFont, 1), 'x', ObjectCode(icFont, 0), 'y'} << red << 5;
        QTest::newRow("colour kinds")
            << TCodes{ColorKindCode(12), 'x', ColorKindCode(27), 'y'} << red << 4;
        QTest::newRow("custom pairs")
            << TCodes{CustomColorCode(1), 'x', CustomColorCode(0), 'y', ColorKindCode(3), 'z'}
            << TSGTextState{2, int(icCustomColor)} << 6;
        QTest::newRow("pictures") << TCodes{'a', ObjectCode(icBitmap, 1), ObjectCode(icBitmap, 0),
                                            'b'}
                                  << red << 5;
        QTest::newRow("time fields") << TCodes{ObjectCode(icTime, 2), ObjectCode(icTime, 0),
                                               ColorKindCode(4), ObjectCode(icTime, 1)}
                                     << red << 5;
        QTest::newRow("sensor field") << TCodes{ObjectCode(icTemperature, 0)} << red << 2;
        QTest::newRow("counter") << TCodes{ObjectCode(icFont, 1), ObjectCode(icCounter, 0)} << red
                                 << 3;
        QTest::newRow("paragraph formats")
            << TCodes{ObjectCode(icParaFormat, 1), 'x', icParagraph, ObjectCode(icParaFormat, 0)}
            << red << 5;
        QTest::newRow("breaks and tabs")
            << TCodes{'a', icTab, icParagraph, icPageBreak, 'b'} << red << 6;
        // A switch is written only when it changes something before an item. Kind 1 is replaced by
        // kind 2 before anything is shown, and later repeats change nothing, which leaves colour,
        // font, x, y and z.
        QTest::newRow("redundant switches are gone") << TCodes{ColorKindCode(1),
                                                               ColorKindCode(2),
                                                               ObjectCode(icFont, 1),
                                                               ObjectCode(icFont, 1),
                                                               'x',
                                                               ColorKindCode(2),
                                                               'y',
                                                               ObjectCode(icFont, 1),
                                                               'z'}
                                                     << red << 5;
        // Fonts 1 and 2 are equal, but the writer compares indexes and keeps both switches.
        QTest::newRow("equal fonts written apart")
            << TCodes{ObjectCode(icFont, 1), 'x', ObjectCode(icFont, 2), 'y'} << red << 5;
    }
    void roundTrip()
    {
        QFETCH(TCodes, codes);
        QFETCH(TSGTextState, start);
        QFETCH(int, writtenCodes);
        const TRichDocument doc;
        const QByteArray file = WriteSgtDocument(doc.objects, newPage(), 1, codes, start);
        QCOMPARE(chunkData(file, "TEXT").size(), 4 * writtenCodes);

        TSGDocumentObjects opened;
        const TCodes read = InsertSgtObjects(*ReadSgtDocument(file), opened, TSgtInsert::Open);
        // The text read back is described from an empty state, although the original started from
        // another one. This works because the codes read begin with the font and colour they need.
        QCOMPARE(describe(read, opened, {}), describe(codes, doc.objects, start));

        // Pasting the same text again shares every object it brought the first time.
        const qsizetype fonts = opened.Fonts.Count();
        const qsizetype times = opened.TimeFormats.Count();
        const TCodes again = PasteSGRichText(file, opened);
        // The codes themselves can be compared here: with every object shared, the second insert
        // gets the same indexes as the first.
        QCOMPARE(again, read);
        QCOMPARE(opened.Fonts.Count(), fonts);
        QCOMPARE(opened.TimeFormats.Count(), times);
    }

    void equalObjectsAreShared()
    {
        const TRichDocument doc;
        const TCodes codes = {ObjectCode(icTime, 0), ObjectCode(icTime, 1),
                              ObjectCode(icFont, 2), 'x',
                              ObjectCode(icFont, 1), 'y'};
        const auto read = ReadSgtDocument(WriteSgtDocument(doc.objects, newPage(), 1, codes, {}));
        // The writer keeps the document's entries apart; the reader shares equal ones.
        QCOMPARE(read->Objects.TimeFormats.Count(), 2);
        TSGDocumentObjects into;
        // The file has two equal time formats, the target list ends up with one, and both fields
        // point to it.
        const TCodes inserted = InsertSgtObjects(*read, into, TSgtInsert::Open);
        QCOMPARE(into.TimeFormats.Count(), 1);
        QCOMPARE(into.Fonts.Count(), 2); // the default font is file font 0; Arial once
        // Positions 0 and 1 hold the starting font and colour, so the two time fields follow at 2
        // and 3.
        QCOMPARE(inserted[2], ObjectCode(icTime, 0));
        QCOMPARE(inserted[3], ObjectCode(icTime, 0));
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QByteArray text = u32s({'a'});
        const QString newer = QStringLiteral("A newer version of KOR LED Center is required.");

        QByteArray magic = fileOf({});
        magic[3] = 'X';
        QTest::newRow("wrong magic") << magic << kBadFormat;
        QTest::newRow("newer version") << fileOf({}, 2) << newer;
        // An end chunk without data is 8 bytes long, so this removes it entirely.
        QTest::newRow("no end chunk") << fileOf({}).chopped(8) << kBadFormat;
        QByteArray overrun = fileOf({{"FONT", oneFont()}});
        // Byte 16 is the low byte of the length, after 12 bytes of header and 4 of tag. It now
        // claims 48 bytes where only 20 are left in the file.
        overrun[16] = char(0x30); // the FONT chunk claims more than the file holds
        QTest::newRow("chunk beyond the end") << overrun << kBadFormat;
        // Nine bytes end inside the font size. The PARA chunk supplies more bytes straight after,
        // and the reader must not take them to complete the font.
        QTest::newRow("list reading past its chunk")
            << fileOf({{"FONT", oneFont().left(9)}, {"PARA", u32s({0, 0, 0, 0})}}) << kBadFormat;
        // A four-byte chunk announces 2147483647 fonts; this has to end in the ordinary message
        // and not in an attempt to make room for them.
        QTest::newRow("hostile count")
            << fileOf({{"FONT", u32s({0x7FFFFFFF})}, {"TEXT", text}}) << kBadFormat;
        QTest::newRow("text not in whole codes")
            << fileOf({{"FONT", oneFont()}, {"TEXT", text + "b"}}) << kBadFormat;
        QTest::newRow("text without fonts") << fileOf({{"TEXT", text}}) << kBadFormat;
        // With one font the only valid index is 0, so index 1 is just past the end.
        QTest::newRow("font beyond the list")
            << fileOf({{"FONT", oneFont()}, {"TEXT", u32s({icFont | 1, 'a'})}}) << kBadFormat;
        QTest::newRow("custom pair beyond the table")
            << fileOf({{"FONT", oneFont()},
                       {"COLR", u32s({1, 0xFF, 0})},
                       {"TEXT", u32s({icColor | icCustomColor | 1, 'a'})}})
            << kBadFormat;
        QTest::newRow("picture beyond the list")
            << fileOf({{"FONT", oneFont()}, {"TEXT", u32s({icBitmap})}}) << kBadFormat;
        QTest::newRow("paragraph format beyond the list")
            << fileOf({{"FONT", oneFont()}, {"TEXT", u32s({icParaFormat})}}) << kBadFormat;
        QTest::newRow("counter beyond the list")
            << fileOf({{"FONT", oneFont()}, {"DECN", u32s({0})}, {"TEXT", u32s({icCounter})}})
            << kBadFormat;
        // The same tag is skipped when it stands before the text, as unknownLetterChunksAreSkipped
        // shows; after the text it is an error.
        QTest::newRow("chunk after the text")
            << fileOf({{"FONT", oneFont()}, {"TEXT", text}, {"ABCD", {}}}) << kBadFormat;
        // Unknown tags are skipped only if they consist of letters.
        QTest::newRow("unknown tag with a digit") << fileOf({{"AB1D", "xy"}}) << kBadFormat;
        QTest::newRow("bad picture in the background")
            << fileOf({{"BIMG", u32s({0, 100})}}) << kBadFormat;
    }
    void hostileInput()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        TSGDocumentObjects into;
        into.Background.Bytes = QByteArray("BM-own");
        QCOMPARE(failureOf([&] { PasteSGRichText(file, into); }), message);
        // A refused paste leaves no trace: the target still has just its default font and its own
        // background.
        QCOMPARE(into.Fonts.Count(), 1);
        QCOMPARE(into.Background.Bytes, QByteArray("BM-own"));
    }

    // Cuts the file at every length from 0 to one byte short of complete, so each field is once
    // the place where the data ends. All cuts must give the same message.
    void everyTruncationIsRefused()
    {
        const TRichDocument doc;
        const TCodes codes = {'a', ObjectCode(icBitmap, 1), ObjectCode(icCounter, 0),
                              CustomColorCode(0), ObjectCode(icTemperature, 0)};
        const QByteArray file = WriteSgtDocument(doc.objects, newPage(), 1, codes, {1, 3});
        for (qsizetype size = 0; size < file.size(); ++size) {
            const QString message = failureOf([&] { ReadSgtDocument(file.first(size)); });
            // Written out instead of QCOMPARE so that the failure names the length at which the
            // reader went wrong.
            if (message != kBadFormat)
                QFAIL(qPrintable(QStringLiteral("%1 bytes read: %2").arg(size).arg(message)));
        }
        // Five codes plus the starting font and colour make 7. Reading the complete file shows
        // that it was the cutting that caused the refusals.
        QCOMPARE(ReadSgtDocument(file)->Codes.size(), size_t(7));
    }

    void unknownLetterChunksAreSkipped()
    {
        const auto read = ReadSgtDocument(fileOf(
            {{"ABCD", "anything"}, {"FONT", oneFont()}, {"zzZZ", {}}, {"TEXT", u32s({'a'})}}));
        // The text has neither a font nor a colour code, so the reader puts font 0 and kind 0 in
        // front.
        QCOMPARE(read->Codes, (TCodes{icFont, ColorKindCode(0), 'a'}));
    }

    void pageRecordLengths()
    {
        // Fifteen fields of 4 bytes. The ninth, 0x0503, packs two values: the low byte 3 is the
        // horizontal alignment, the next byte 5 the vertical one.
        QByteArray record = u32s({128, 32, 1, 2, 3, 4, 0x00FF00, 5, 0x0503, 1, 2, 0, 16, 7, 8});
        // Forty bytes end after CharSpace. The fields beyond get defaults, and WordWrap is the one
        // that defaults to true and not to zero.
        const auto forty = ReadSgtDocument(fileOf({{"PAGE", record.left(40)}}));
        QCOMPARE(forty->Page.CharSpace, 1);
        QCOMPARE(forty->Page.LineSpace, 0);
        QCOMPARE(forty->Page.WordWrap, true);
        QCOMPARE(forty->Page.TabSize, 0);
        QCOMPARE(forty->Page.OffsetX, 0);
        QCOMPARE(forty->Page.OffsetY, 0);
        QCOMPARE(forty->Page.HorzAlign, 3);
        QCOMPARE(forty->Page.VertAlign, 5);

        // Fields after the fifteenth are ignored, so a longer record still reads.
        const auto longer = ReadSgtDocument(fileOf({{"PAGE", record + u32s({99, 99})}}));
        QCOMPARE(longer->Page.PageWidth, 128);
        QCOMPARE(longer->Page.BkgndColor, 0x00FF00u);
        QCOMPARE(longer->Page.TextColor, 5u);
        QCOMPARE(longer->Page.WordWrap, false); // only bit 0 counts
        QCOMPARE(longer->Page.OffsetY, 8);
    }

    void versionZeroHasNoSensorType()
    {
        const TRichDocument doc;
        const QByteArray file =
            WriteSgtDocument(doc.objects, newPage(), 0, TCodes{ObjectCode(icTemperature, 0)}, {});
        // The count takes 4 bytes and a version 0 entry 7. The humidity type has no place in it,
        // so the field comes back as a temperature sensor while its digits survive.
        QCOMPARE(chunkData(file, "TMPR").size(), 4 + 7);
        const auto read = ReadSgtDocument(file);
        QCOMPARE(read->Version, 0);
        QCOMPARE(read->Objects.TempFormats.Items(0).SensorType, TSGTempFormat::stTemperature);
        QCOMPARE(read->Objects.TempFormats.Items(0).IntDigits, 2);
    }

    // Codes that have no meaning in a stored text are left out silently and the rest is kept. This
    // differs from an index beyond its list, which refuses the whole file.
    void codesNoTextHoldsAreDropped()
    {
        const auto read = ReadSgtDocument(fileOf(
            {{"FONT", oneFont()},
             {"TEXT", u32s({'a', icEnd, icSoftBreak, 0xFF000007, 0xFF090001, 0xFFFF0000, 'b'})}}));
        QCOMPARE(read->Codes, (TCodes{icFont, ColorKindCode(0), 'a', 'b'}));
    }

    void backgroundPictureOnlyWhenOpening()
    {
        TSGDocumentObjects source;
        source.Background.Bytes = QByteArray("BM-file");
        const QByteArray file = WriteSgtDocument(source, newPage(), 1, TCodes{'x'}, {});

        TSGDocumentObjects pasted;
        pasted.Background.Bytes = QByteArray("BM-own");
        // Pasting brings text into a document that has its own background, so the one in the file
        // is passed over; opening takes it.
        PasteSGRichText(file, pasted);
        QCOMPARE(pasted.Background.Bytes, QByteArray("BM-own"));

        TSGDocumentObjects opened;
        InsertSgtObjects(*ReadSgtDocument(file), opened, TSgtInsert::Open);
        QCOMPARE(opened.Background.Bytes, QByteArray("BM-file"));
    }

    void fullListsRefuseTheWholeInsert()
    {
        TSGDocumentObjects source;
        TSGFont courier;
        courier.Name = QStringLiteral("Courier");
        source.Fonts.Add(courier);
        source.TextColors.Add(TSGTextColor(1, 2));
        const QByteArray file = WriteSgtDocument(
            source, newPage(), 1, TCodes{ObjectCode(icFont, 1), CustomColorCode(0), 'x'}, {});

        TSGDocumentObjects into;
        // Fills the pair list to its capacity with pairs that all differ from each other and from
        // the one in the file. An equal pair would be shared, and then the insert would not need a
        // free place.
        while (into.TextColors.Count() < into.TextColors.Capacity())
            into.TextColors.Add(TSGTextColor(0x10000 + TColorValue(into.TextColors.Count()), 0));
        QVERIFY(!failureOf([&] { PasteSGRichText(file, into); }).isEmpty());
        // Room has to be checked for all lists before anything is added, or a failed paste would
        // leave a stray font behind.
        QCOMPARE(into.Fonts.Count(), 1); // Courier would fit, yet it was not added
    }

    void savedFileReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("message.sgt"));
        const TRichDocument doc;
        const QByteArray bytes = WriteSgtDocument(doc.objects, newPage(), 1,
                                                  TCodes{'o', 'k', ObjectCode(icTime, 2)}, {});
        // The first save only puts a file in place, so that the second one has to replace existing
        // contents.
        SaveSgtFile(path, "old contents");
        SaveSgtFile(path, bytes);
        const auto read = LoadSgtFile(path);
        QCOMPARE(read->Codes.size(), size_t(5));
        // Time format 2 is the only one the text uses, so it is entry 0 in the file.
        QCOMPARE(read->Objects.TimeFormats.Items(0).Format(), QStringLiteral("dddd"));
        // No temporary or backup file may remain beside the saved one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"message.sgt"});
        QVERIFY(
            !failureOf([&] { SaveSgtFile(dir.filePath("missing/message.sgt"), bytes); }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSgtFile)
#include "tst_sgtfile.moc"
