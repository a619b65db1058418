/*
 * Walks a compiled schedule once, front to back, and gathers the file names held in its frames.
 * The header comes first because the two record sizes in it set how far each later step moves.
 * entry() then takes one top-level record per call, calls itself for the tasks of a sequence, and
 * adds names to a list shared by all the calls.
 */
#include "signprogram.h"

#include "filestore.h"

#include "base/bytereader.h"
#include "base/errors.h"

namespace sg::sim {
namespace {

const QByteArray kMagic("\x8b"
                        "RDF\r\n\x1a\n",
                        8);
constexpr uint32_t kSequenceBit = 64;
constexpr qsizetype kMaxEntries = 4096;
// The minimums cover what entry() reads from a record: two 32-bit words of a task (8 bytes) and
// the 12-byte name of a frame.
constexpr qsizetype kMinTaskSize = 8;
constexpr qsizetype kMinFrameSize = 12;
constexpr qsizetype kMaxRecordSize = 4096;

class TScheduleReader {
public:
    explicit TScheduleReader(QByteArrayView schedule)
        : m_r(schedule, QStringLiteral("the schedule is cut short"))
    {
    }

    QList<QByteArray> read()
    {
        if (m_r.bytes(8) != kMagic)
            throw Exception(QStringLiteral("not a schedule"));
        m_r.skip(8); // header size, version
        const qsizetype entries = m_r.checkedCount(m_r.u32(), kMaxEntries);
        m_taskSize = recordSize(m_r.u32(), kMinTaskSize);
        m_frameSize = recordSize(m_r.u32(), kMinFrameSize);
        for (qsizetype i = 0; i < entries; ++i)
            entry(true);
        return m_names;
    }

private:
    static qsizetype recordSize(uint32_t size, qsizetype min)
    {
        if (size < uint32_t(min) || size > kMaxRecordSize)
            throw Exception(QStringLiteral("record size out of range"));
        return qsizetype(size);
    }

    // A task with its frames, or (at the top level) a sequence with its tasks.
    void entry(bool topLevel)
    {
        // Takes the whole record at the header's size, so whatever follows the first two words is
        // passed over. With sizes 8 and 12, a task of 2 frames uses 8 + 2 * 12 = 32 bytes.
        TByteReader task = m_r.sub(m_taskSize);
        const uint32_t type = task.u32();
        const uint32_t count = task.u32();
        if (type & kSequenceBit) {
            // Keeps the recursion at two calls deep, whatever the input says.
            if (!topLevel)
                throw Exception(QStringLiteral("a sequence inside a sequence"));
            const qsizetype tasks = m_r.checkedCount(count, kMaxEntries, m_taskSize);
            for (qsizetype i = 0; i < tasks; ++i)
                entry(false);
            return;
        }
        const qsizetype frames = m_r.checkedCount(count, kMaxEntries, m_frameSize);
        for (qsizetype i = 0; i < frames; ++i) {
            TByteReader frame = m_r.sub(m_frameSize);
            const QByteArray name = TSimFileStore::plainName(frame.bytes(12));
            if (!name.isEmpty())
                m_names.append(name);
        }
    }

    TByteReader m_r;
    qsizetype m_taskSize = 0;
    qsizetype m_frameSize = 0;
    QList<QByteArray> m_names;
};

} // namespace

QList<QByteArray> programFiles(QByteArrayView schedule)
{
    return TScheduleReader(schedule).read();
}

} // namespace sg::sim
