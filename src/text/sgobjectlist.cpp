/*
 * Implements the owning list behind the indexes held in item codes: lookup, bounded appending and
 * streaming. Entries get in through AddObject, which enforces the capacity; loading reaches it
 * through NewItem, so the derived class picks the type created. The Measure and Draw here are the
 * neutral defaults for lists whose entries take no space.
 */
#include "text/sgobjectlist.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/errors.h"

namespace sg {

TSGObjectList::TSGObjectList(qsizetype capacity) : m_capacity(capacity) {}

TSGObjectList::~TSGObjectList() = default;

const TSGObject &TSGObjectList::ItemAt(qsizetype index) const
{
    return *m_items.at(size_t(index));
}

TSGObject &TSGObjectList::ItemAt(qsizetype index)
{
    return *m_items.at(size_t(index));
}

int TSGObjectList::IndexOf(const TSGObject &object) const
{
    // A linear scan by each class's own Equals, so the lowest index wins among equal entries.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->Equals(object))
            return int(i);
    }
    return -1;
}

void TSGObjectList::Clear()
{
    m_items.clear();
}

int TSGObjectList::AddObject(std::unique_ptr<TSGObject> object)
{
    if (Count() >= m_capacity)
        throw Exception(QStringLiteral("The text holds too many objects."));
    m_items.push_back(std::move(object));
    return int(m_items.size() - 1);
}

// Only the fields asked for are zeroed; the others keep what the caller had in them.
void TSGObjectList::Measure(int flags, const TGlyphMeasurer &, TSGGlyphMetrics &metrics, int) const
{
    if (flags & (mfAdvance | mfABC))
        metrics.advance = 0;
    if (flags & mfABC)
        metrics.A = metrics.B = metrics.C = 0;
    if (flags & (mfHeight | mfVertical))
        metrics.height = 0;
    if (flags & mfVertical)
        metrics.ascent = metrics.descent = 0;
}

void TSGObjectList::Draw(QPainter &, const TGlyphMeasurer &, int, const TSGGlyphMetrics &, int, int)
{
}

void TSGObjectList::SaveToStream(TByteWriter &stream)
{
    stream.u32(uint32_t(m_items.size()));
    for (const auto &item : m_items) {
        item->Version = Version;
        item->SaveToStream(stream);
    }
}

void TSGObjectList::LoadFromStream(TByteReader &stream)
{
    std::vector<std::unique_ptr<TSGObject>> former;
    // The old entries are set aside, not destroyed, so that the new ones number from 0 and a
    // failure can swap them back.
    former.swap(m_items);
    try {
        const qsizetype count = stream.checkedCount(stream.u32(), m_capacity, MinRecordBytes());
        m_items.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            TSGObject &item = NewItem();
            // The version must be set before the read, as an entry's layout may depend on it.
            item.Version = Version;
            item.LoadFromStream(stream);
        }
    } catch (...) {
        m_items.swap(former);
        throw;
    }
}

} // namespace sg
