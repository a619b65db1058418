/*
 * Turns item codes and the object lists they index into a chunked document file, reads such a file
 * back, and merges its objects into a document. Writing renumbers objects while it encodes the
 * text, so the text is built in memory first although its chunk comes after the lists. Reading
 * goes the other way: the lists are loaded first, and the text's indexes are checked against them.
 * Inserting plans all additions, checks that they fit, then adds them and translates the codes.
 */
#include "text/sgtfile.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/errors.h"
#include "text/colorkinds.h"
#include "text/sgtchunks.h"

#include <QFile>
#include <QSaveFile>

#include <map>
#include <optional>

namespace sg {
namespace {

constexpr QByteArrayView kMagic("\x8BSGT\r\n\x1A\n", 8);
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

QString badFormat()
{
    return QStringLiteral("Bad file format");
}

// The file's list of one object class, filled with the document's entries as the text first
// uses them; an entry is found again by its document index.
template <class T> class TFileEntries {
public:
    // Keeps references only, so both lists must outlive this object.
    TFileEntries(const TSGObjectListOf<T> &document, TSGObjectListOf<T> &file)
        : m_document(document), m_file(file)
    {
    }
    // The file's first entry, which its list already holds.
    void Seed(int documentIndex)
    {
        // Overwrites entry 0 in place, so the list must not be empty. With document index 5, entry
        // 5 becomes file entry 0 and a later Map(5) gives 0 without adding anything.
        m_file.Items(0).Assign(m_document.Items(documentIndex));
        m_indexes[documentIndex] = 0;
    }
    int Map(int documentIndex)
    {
        // The lookup comes first so that a document index is added once, however often the text
        // switches to it.
        const auto found = m_indexes.find(documentIndex);
        if (found != m_indexes.end())
            return found->second;
        const int index = m_file.Add(m_document.Items(documentIndex));
        m_indexes[documentIndex] = index;
        return index;
    }

private:
    const TSGObjectListOf<T> &m_document;
    TSGObjectListOf<T> &m_file;
    std::map<int, int> m_indexes;
};

// Sets the version on the list before saving, because an entry's layout can depend on it: a
// temperature field takes 7 bytes in version 0 and 11 in version 1. The list is changed by this,
// hence the non-const reference.
QByteArray listBytes(TSGObjectList &list, int32_t version)
{
    QByteArray bytes;
    TByteWriter writer(bytes);
    list.Version = version;
    list.SaveToStream(writer);
    return bytes;
}

// Must run before the first list is loaded, since the version decides how entries are laid out. A
// new list in TSGDocumentObjects has to be added here as well.
void setVersion(TSGDocumentObjects &objects, int32_t version)
{
    TSGObjectList *const lists[] = {&objects.Fonts,       &objects.Bitmaps,  &objects.TimeFormats,
                                    &objects.TempFormats, &objects.Counters, &objects.ParaFormats,
                                    &objects.TextColors};
    for (TSGObjectList *list : lists)
        list->Version = version;
}

// Codes that carry no object index but are affected by font and colour. Reader and writer share
// this test, so they agree on which codes bypass the switch on the family.
bool isPlainHardItem(TItemCode code)
{
    return IsCharacterCode(code) || code == icParagraph || code == icPageBreak || code == icTab;
}

// Reads the TEXT chunk: every index checked against the file's lists, every code that no
// text holds dropped, and the switches in effect put before the items they apply to.
std::vector<TItemCode> readText(TByteReader &chunk, const TSgtDocument &file)
{
    const TSGDocumentObjects &lists = file.Objects;
    // A code takes 4 bytes, so a chunk of 10 bytes is refused. At least one font is needed because
    // font 0 is in effect before any switch.
    if (chunk.remaining() % 4 != 0 || lists.Fonts.Count() == 0)
        chunk.fail();
    std::vector<TItemCode> codes;
    codes.reserve(size_t(chunk.remaining() / 4));
    int font = 0;
    // The page record gives only a colour kind, hence 15 bits; a custom pair in effect at the
    // start has to come as a switch in the text.
    int color = int(file.Page.TextColor & 0x7FFF);
    // An empty optional differs from every int, so the first item gets both switches even when
    // font and colour still have their starting values.
    std::optional<int> shownFont;
    std::optional<int> shownColor;
    // Emits the pending switches and then the code. Since switches are only remembered until an
    // item needs them, font 1, font 2, A comes out as font 2, A, and switches after the last item
    // vanish.
    const auto withState = [&](TItemCode code) {
        if (font != shownFont) {
            codes.push_back(icFont | TItemCode(font));
            shownFont = font;
        }
        if (color != shownColor) {
            codes.push_back(icColor | TItemCode(color));
            shownColor = color;
        }
        codes.push_back(code);
    };
    const auto checked = [&](TItemCode code, const TSGObjectList &list) {
        // The highest valid index is Count() - 1, so an empty list refuses every code of its
        // family.
        if (ObjectIndexOf(code) >= list.Count())
            chunk.fail();
        return ObjectIndexOf(code);
    };
    while (!chunk.atEnd()) {
        const TItemCode code = chunk.u32();
        if (isPlainHardItem(code)) {
            withState(code);
            continue;
        }
        switch (FamilyOf(code)) {
        case icFont:
            font = checked(code, lists.Fonts);
            break;
        case icColor:
            if (code & icCustomColor) {
                // Custom colours index the pair list and need their own check, as the index shares
                // its 16 bits with the custom flag.
                if (CustomColorIndexOf(code) >= lists.TextColors.Count())
                    chunk.fail();
                // Keeps the custom flag along with the pair index; the kinds below are cut to 15
                // bits so that the flag stays clear.
                color = int(code & 0xFFFF);
            } else {
                color = int(code & 0x7FFF);
            }
            break;
        case icBitmap:
            checked(code, lists.Bitmaps);
            // Added without withState, so a switch read before a picture stays pending for the
            // next item that needs it.
            codes.push_back(code);
            break;
        case icParaFormat:
            checked(code, lists.ParaFormats);
            codes.push_back(code);
            break;
        case icTime:
            checked(code, lists.TimeFormats);
            withState(code);
            break;
        case icTemperature:
            checked(code, lists.TempFormats);
            withState(code);
            break;
        case icCounter:
            checked(code, lists.Counters);
            withState(code);
            break;
        default:
            break; // the end sentinel, layout marks and unknown controls never enter a text
        }
    }
    return codes;
}

// Where the entries a file's text uses go in a document's list: an equal entry already there,
// or a new one appended after those the list holds.
template <class T> class TInsertPlan {
public:
    // A target of -1 marks a file entry not yet used. Targets are worked out from the document
    // list's current count, so that list must not change between the first Use and Commit.
    TInsertPlan(const TSGObjectListOf<T> &file, TSGObjectListOf<T> &document)
        : m_file(file), m_document(document), m_targets(size_t(file.Count()), -1)
    {
    }
    // Settles the final index of an entry before anything is added. If the document holds 3
    // entries and two unknown ones are used, they get targets 3 and 4.
    void Use(int fileIndex)
    {
        int &target = m_targets[size_t(fileIndex)];
        if (target >= 0)
            return;
        const T &item = m_file.Items(fileIndex);
        target = m_document.IndexOf(item);
        if (target >= 0)
            return;
        // Equal entries within the file share one target too, so a duplicate neither takes up
        // capacity nor is added twice.
        for (size_t i = 0; i < m_added.size(); ++i) {
            if (m_added[i]->Equals(item)) {
                target = int(m_document.Count() + qsizetype(i));
                return;
            }
        }
        m_added.push_back(&item);
        target = int(m_document.Count() + qsizetype(m_added.size()) - 1);
    }
    bool Fits() const
    {
        // Counts only the entries to be added; those matched in the document need no room.
        return m_document.Count() + qsizetype(m_added.size()) <= m_document.Capacity();
    }
    void Commit()
    {
        // The order of m_added must be kept, because the targets were given out on the assumption
        // that each entry is appended in turn.
        for (const T *item : m_added)
            m_document.Add(*item);
    }
    // Meaningful only for an index that went through Use; any other still gives -1.
    int Target(int fileIndex) const { return m_targets[size_t(fileIndex)]; }

private:
    const TSGObjectListOf<T> &m_file;
    TSGObjectListOf<T> &m_document;
    std::vector<int> m_targets;
    // Points into the file's list, which must stay alive and unchanged until Commit.
    std::vector<const T *> m_added;
};

} // namespace

QByteArray WriteSgtDocument(const TSGDocumentObjects &objects, const TSGPageRecord &page,
                            int32_t version, std::span<const TItemCode> codes,
                            const TSGTextState &start)
{
    TSGDocumentObjects file;
    TFileEntries<TSGFont> fonts(objects.Fonts, file.Fonts);
    TFileEntries<TSGBitmap> bitmaps(objects.Bitmaps, file.Bitmaps);
    TFileEntries<TSGTimeFormat> timeFormats(objects.TimeFormats, file.TimeFormats);
    TFileEntries<TSGTempFormat> tempFormats(objects.TempFormats, file.TempFormats);
    TFileEntries<TSGDecounter> counters(objects.Counters, file.Counters);
    TFileEntries<TSGParaFormat> paraFormats(objects.ParaFormats, file.ParaFormats);
    TFileEntries<TSGTextColor> textColors(objects.TextColors, file.TextColors);
    // The starting font becomes file font 0, which a reader assumes before the first switch.
    fonts.Seed(start.Font);
    // Document paragraph format 0 keeps index 0 in the file, whether or not a code names it.
    paraFormats.Seed(0);

    // Renumbers a custom pair and leaves a colour kind as it is. If pair 7 is the first one used,
    // it becomes pair 0 with the custom flag kept.
    const auto fileColor = [&](int color) {
        return (color & int(icCustomColor)) ? int(icCustomColor) | textColors.Map(color & 0x7FFF)
                                            : (color & 0x7FFF);
    };
    int font = 0;
    int color = fileColor(start.Color);
    int shownFont = 0; // file font 0 is implied at the start
    // Left empty, unlike the font, so the first item is preceded by a colour switch. A custom
    // starting colour depends on it, as the page record cannot hold the pair index.
    std::optional<int> shownColor;

    QByteArray text;
    TByteWriter out(text);
    // Compares with what was last written, not with the last switch seen, so changing the font and
    // back with no item between writes nothing.
    const auto put = [&](TItemCode code) {
        if (font != shownFont) {
            out.u32(ObjectCode(icFont, font));
            shownFont = font;
        }
        if (color != shownColor) {
            out.u32(icColor | TItemCode(color));
            shownColor = color;
        }
        out.u32(code);
    };
    for (const TItemCode code : codes) {
        if (isPlainHardItem(code)) {
            put(code);
            continue;
        }
        const int index = ObjectIndexOf(code);
        switch (FamilyOf(code)) {
        case icFont:
            // Only remembers the font; put writes the switch once an item follows.
            font = fonts.Map(index);
            break;
        case icColor:
            color = fileColor(int(code & 0xFFFF));
            break;
        case icBitmap:
            // put may write a pending switch ahead of a picture; readText takes it as state and
            // keeps the picture without one.
            put(ObjectCode(icBitmap, bitmaps.Map(index)));
            break;
        case icTime:
            put(ObjectCode(icTime, timeFormats.Map(index)));
            break;
        case icTemperature:
            put(ObjectCode(icTemperature, tempFormats.Map(index)));
            break;
        case icCounter:
            put(ObjectCode(icCounter, counters.Map(index)));
            break;
        case icParaFormat:
            put(ObjectCode(icParaFormat, paraFormats.Map(index)));
            break;
        default:
            break; // the end sentinel and layout marks are never written
        }
    }

    TSGPageRecord record = page;
    // For a custom pair only the kind is recorded here; the pair itself comes from the first
    // colour switch in the text.
    record.TextColor = (start.Color & int(icCustomColor)) ? uint32_t(kCustomColorKind)
                                                          : uint32_t(start.Color & 0x7FFF);

    QByteArray bytes;
    TByteWriter writer(bytes);
    writer.bytes(kMagic);
    writer.i32(version);
    QByteArray chunk;
    TByteWriter chunkWriter(chunk);
    WritePageRecord(chunkWriter, record);
    WriteChunk(writer, kChunkPage, chunk);
    // chunkWriter goes on writing into the same buffer; without the clear, the background chunk
    // would begin with the page record.
    chunk.clear();
    // Taken straight from the document: the background is not reached through an index, so there
    // is nothing to renumber.
    objects.Background.SaveToStream(chunkWriter);
    WriteChunk(writer, kChunkBackground, chunk);
    WriteChunk(writer, kChunkFonts, listBytes(file.Fonts, version));
    WriteChunk(writer, kChunkBitmaps, listBytes(file.Bitmaps, version));
    WriteChunk(writer, kChunkTimeFormats, listBytes(file.TimeFormats, version));
    WriteChunk(writer, kChunkTempFormats, listBytes(file.TempFormats, version));
    WriteChunk(writer, kChunkCounters, listBytes(file.Counters, version));
    WriteChunk(writer, kChunkParaFormats, listBytes(file.ParaFormats, version));
    WriteChunk(writer, kChunkTextColors, listBytes(file.TextColors, version));
    // Has to follow all the lists, since the reader checks indexes as it reads the text and
    // accepts only the end chunk after it.
    WriteChunk(writer, kChunkText, text);
    WriteChunk(writer, kChunkEnd, {});
    return bytes;
}

std::unique_ptr<TSgtDocument> ReadSgtDocument(QByteArrayView data)
{
    TByteReader in(data, badFormat());
    if (in.bytes(kMagic.size()) != kMagic)
        in.fail();
    auto document = std::make_unique<TSgtDocument>();
    TSgtDocument &file = *document;
    file.Version = in.i32();
    // Tested before any chunk is read, because a newer layout could not be interpreted. Older
    // versions go on, with their number passed to the lists.
    if (file.Version > kModelVersion)
        throw Exception(QStringLiteral("A newer version of KOR LED Center is required."));
    TSGDocumentObjects &lists = file.Objects;
    // The file's lists hold only what the file says: no default entries.
    lists.Fonts.Clear();
    lists.ParaFormats.Clear();
    setVersion(lists, file.Version);

    bool textRead = false;
    // Ends normally only at the end chunk, so input that stops earlier fails in ReadChunk. Bytes
    // after the end chunk are not looked at.
    for (;;) {
        TSgtChunk chunk = ReadChunk(in);
        const QByteArrayView tag = chunk.Tag;
        if (tag == kChunkEnd)
            break;
        // A list loaded after the text could make its checked indexes wrong, so nothing but the
        // end chunk may follow.
        if (textRead)
            in.fail();
        if (tag == kChunkPage)
            file.Page = ReadPageRecord(chunk.Data);
        else if (tag == kChunkBackground)
            lists.Background.LoadFromStream(chunk.Data);
        else if (tag == kChunkFonts)
            lists.Fonts.LoadFromStream(chunk.Data);
        else if (tag == kChunkBitmaps)
            lists.Bitmaps.LoadFromStream(chunk.Data);
        else if (tag == kChunkTimeFormats)
            lists.TimeFormats.LoadFromStream(chunk.Data);
        else if (tag == kChunkTempFormats)
            lists.TempFormats.LoadFromStream(chunk.Data);
        else if (tag == kChunkCounters)
            lists.Counters.LoadFromStream(chunk.Data);
        else if (tag == kChunkParaFormats)
            lists.ParaFormats.LoadFromStream(chunk.Data);
        else if (tag == kChunkTextColors)
            lists.TextColors.LoadFromStream(chunk.Data);
        else if (tag == kChunkText) {
            // Uses the lists and the page's text colour loaded so far; a list whose chunk did not
            // come counts as empty, and a code that refers to it fails.
            file.Codes = readText(chunk.Data, file);
            textRead = true;
        } else if (!IsSkippableTag(tag))
            in.fail();
    }
    return document;
}

std::vector<TItemCode> InsertSgtObjects(const TSgtDocument &file, TSGDocumentObjects &into,
                                        TSgtInsert mode)
{
    const TSGDocumentObjects &from = file.Objects;
    // The plans hold references to both sides; nothing in the document changes until the commits
    // below.
    TInsertPlan<TSGFont> fonts(from.Fonts, into.Fonts);
    TInsertPlan<TSGBitmap> bitmaps(from.Bitmaps, into.Bitmaps);
    TInsertPlan<TSGTimeFormat> timeFormats(from.TimeFormats, into.TimeFormats);
    TInsertPlan<TSGTempFormat> tempFormats(from.TempFormats, into.TempFormats);
    TInsertPlan<TSGDecounter> counters(from.Counters, into.Counters);
    TInsertPlan<TSGParaFormat> paraFormats(from.ParaFormats, into.ParaFormats);
    TInsertPlan<TSGTextColor> textColors(from.TextColors, into.TextColors);

    // The codes were checked when the file was read: every index is in its list.
    for (const TItemCode code : file.Codes) {
        const int index = ObjectIndexOf(code);
        switch (FamilyOf(code)) {
        case icFont:
            fonts.Use(index);
            break;
        case icColor:
            // Colour kinds have no entry in a list, so only custom pairs are planned.
            if (code & icCustomColor)
                textColors.Use(CustomColorIndexOf(code));
            break;
        case icBitmap:
            bitmaps.Use(index);
            break;
        case icTime:
            timeFormats.Use(index);
            break;
        case icTemperature:
            tempFormats.Use(index);
            break;
        case icCounter:
            counters.Use(index);
            break;
        case icParaFormat:
            paraFormats.Use(index);
            break;
        default:
            break;
        }
    }
    // All seven lists are tested before the first commit; testing each one just before its own
    // commit could leave some lists grown when a later one is full.
    if (!fonts.Fits() || !bitmaps.Fits() || !timeFormats.Fits() || !tempFormats.Fits() ||
        !counters.Fits() || !paraFormats.Fits() || !textColors.Fits())
        throw Exception(QStringLiteral("The text holds too many objects."));
    fonts.Commit();
    bitmaps.Commit();
    timeFormats.Commit();
    tempFormats.Commit();
    counters.Commit();
    paraFormats.Commit();
    textColors.Commit();
    if (mode == TSgtInsert::Open)
        into.Background.Assign(from.Background);

    // The second pass gives one code for each code read, with the same index planned in the first
    // pass. Both switches must handle the same families, or Target would give -1.
    std::vector<TItemCode> codes;
    codes.reserve(file.Codes.size());
    for (const TItemCode code : file.Codes) {
        const int index = ObjectIndexOf(code);
        switch (FamilyOf(code)) {
        case icFont:
            codes.push_back(ObjectCode(icFont, fonts.Target(index)));
            break;
        case icColor:
            codes.push_back((code & icCustomColor)
                                ? CustomColorCode(textColors.Target(CustomColorIndexOf(code)))
                                : code);
            break;
        case icBitmap:
            codes.push_back(ObjectCode(icBitmap, bitmaps.Target(index)));
            break;
        case icTime:
            codes.push_back(ObjectCode(icTime, timeFormats.Target(index)));
            break;
        case icTemperature:
            codes.push_back(ObjectCode(icTemperature, tempFormats.Target(index)));
            break;
        case icCounter:
            codes.push_back(ObjectCode(icCounter, counters.Target(index)));
            break;
        case icParaFormat:
            codes.push_back(ObjectCode(icParaFormat, paraFormats.Target(index)));
            break;
        default:
            // Characters, tabs and breaks hold no index and pass unchanged.
            codes.push_back(code);
            break;
        }
    }
    return codes;
}

void SaveSgtFile(const QString &path, QByteArrayView document)
{
    QSaveFile file(path);
    // The order matters: commit, which replaces the file at path, is reached only when opening and
    // writing succeeded.
    if (!file.open(QIODevice::WriteOnly) || file.write(document.data(), document.size()) < 0 ||
        !file.commit())
        throw Exception(file.errorString());
}

std::unique_ptr<TSgtDocument> LoadSgtFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.errorString());
    // Checked before readAll, so an oversized file is refused without being loaded into memory.
    if (file.size() > kMaxFileBytes)
        throw Exception(badFormat());
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself and may return only part of the data, so the error state
    // is asked for separately.
    if (file.error() != QFileDevice::NoError)
        throw Exception(file.errorString());
    return ReadSgtDocument(bytes);
}

} // namespace sg
