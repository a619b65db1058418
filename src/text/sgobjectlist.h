#pragma once

#include "text/glyphmetrics.h"
#include "text/itemcodes.h"
#include "text/sgobject.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class QPainter;

namespace sg {

class TByteReader;
class TByteWriter;
class TSGColor;

// An owning list of text objects. Entries are only appended while a document is open, so the
// indexes in item codes stay valid; an entry is looked up with IndexOf before it is added.
class TSGObjectList {
public:
    virtual ~TSGObjectList();
    TSGObjectList(const TSGObjectList &) = delete;
    TSGObjectList &operator=(const TSGObjectList &) = delete;

    int32_t Version = kModelVersion;
    TSGColor *Color = nullptr; // paints live fields; not owned
    int32_t CharSpace = 0;     // pixels added after every character of a live field

    qsizetype Count() const { return qsizetype(m_items.size()); }
    // The most entries the list can hold: every index must fit its item code.
    qsizetype Capacity() const { return m_capacity; }
    const TSGObject &ItemAt(qsizetype index) const;
    TSGObject &ItemAt(qsizetype index);
    // The first entry equal to object, or -1.
    int IndexOf(const TSGObject &object) const;
    void Clear();

    // Appends an entry made with its defaults.
    virtual TSGObject &NewItem() = 0;
    // Fills the parts of metrics that flags (TMeasureFlag) ask for; the base gives zeros.
    virtual void Measure(int flags, const TGlyphMeasurer &dc, TSGGlyphMetrics &metrics,
                         int index) const;
    // Paints entry index with its left edge at x and its top at y; the base paints nothing.
    virtual void Draw(QPainter &dc, const TGlyphMeasurer &measurer, int x,
                      const TSGGlyphMetrics &metrics, int index, int y);
    // The count, then every entry in the list's version.
    virtual void SaveToStream(TByteWriter &stream);
    // Replaces the entries with those read; on failure the list keeps its former entries.
    virtual void LoadFromStream(TByteReader &stream);

protected:
    explicit TSGObjectList(qsizetype capacity = kMaxObjectCount);
    // Takes ownership; refused with an error once the list is full.
    int AddObject(std::unique_ptr<TSGObject> object);
    // The fewest bytes one entry's stream form can take, to bound a count read from input.
    virtual qsizetype MinRecordBytes() const = 0;

private:
    std::vector<std::unique_ptr<TSGObject>> m_items;
    qsizetype m_capacity;
};

// A list of one item class.
template <class T> class TSGObjectListOf : public TSGObjectList {
public:
    const T &Items(qsizetype index) const { return static_cast<const T &>(ItemAt(index)); }
    T &Items(qsizetype index) { return static_cast<T &>(ItemAt(index)); }
    int Add(std::unique_ptr<T> item) { return AddObject(std::move(item)); }
    int Add(const T &item) { return AddObject(std::make_unique<T>(item)); }
    T &NewItem() override
    {
        auto item = std::make_unique<T>();
        T &ref = *item;
        AddObject(std::move(item));
        return ref;
    }
    // The index of an equal entry, appending a copy when there is none.
    int Intern(const T &item)
    {
        const int found = IndexOf(item);
        return found >= 0 ? found : Add(item);
    }

protected:
    explicit TSGObjectListOf(qsizetype capacity = kMaxObjectCount) : TSGObjectList(capacity) {}
    qsizetype MinRecordBytes() const override { return T::MinStreamBytes(Version); }
};

} // namespace sg
