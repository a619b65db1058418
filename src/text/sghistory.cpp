/*
 * Keeps undo steps as variable-length records laid end to end in a store. m_offsets marks their
 * bounds, and m_top splits them into undoable steps below it and redoable ones from it on. Record
 * folds a new step into the last undoable one or writes it at m_top, while TakeUndo and TakeRedo
 * only read a record and move m_top. Any store or decoding error goes through Fail, after which
 * nothing more is recorded.
 */
#include "text/sghistory.h"

#include "base/errors.h"

namespace sg {

TSGHistory::TSGHistory(std::unique_ptr<THistoryStore> store) : m_store(std::move(store)) {}

void TSGHistory::Clear()
{
    // The single 0 must stay, because StepCount is the number of offsets less one.
    m_offsets.assign(1, 0);
    m_top = 0;
    if (!m_failed && !m_store->Truncate(0))
        Fail();
}

void TSGHistory::Fail()
{
    m_failed = true;
    m_offsets.assign(1, 0);
    m_top = 0;
    m_store->Truncate(0);
    if (OnFailure)
        OnFailure(QStringLiteral("The undo history could not be written. Undo is not available "
                                 "for the rest of this session."));
}

std::optional<TSGOperation> TSGHistory::ReadStep(qsizetype index)
{
    if (m_failed)
        return std::nullopt;
    // With offsets {0, 40, 65}, step 1 starts at 40 and is 25 bytes long.
    const qint64 start = m_offsets[size_t(index)];
    QByteArray bytes;
    if (!m_store->Read(start, m_offsets[size_t(index) + 1] - start, bytes)) {
        Fail();
        return std::nullopt;
    }
    try {
        return TSGOperation::Read(bytes);
    } catch (const Exception &) {
        Fail();
        return std::nullopt;
    }
}

bool TSGHistory::WriteStep(qsizetype index, const TSGOperation &operation)
{
    const QByteArray bytes = operation.Write();
    const qint64 start = m_offsets[size_t(index)];
    // Writing over a step and cutting the store behind it also drops every later step, which is
    // how the redo steps are forgotten.
    if (!m_store->Write(start, bytes) || !m_store->Truncate(start + bytes.size())) {
        Fail();
        return false;
    }
    m_offsets.resize(size_t(index) + 1);
    m_offsets.push_back(start + bytes.size());
    m_top = index + 1;
    return true;
}

void TSGHistory::Record(const TSGOperation &operation)
{
    if (m_failed)
        return;
    if (m_top > 0) {
        std::optional<TSGOperation> last = ReadStep(m_top - 1);
        if (!last)
            return;
        switch (Merge(*last, operation)) {
        case TMergeResult::Merged:
            WriteStep(m_top - 1, *last);
            return;
        case TMergeResult::Cancelled:
            // Dropping the cancelled step takes offsets {0, 40, 65} with m_top 2 to {0, 40} with
            // m_top 1, and the store is cut to 40 bytes.
            m_top -= 1;
            m_offsets.resize(size_t(m_top) + 1);
            if (!m_store->Truncate(m_offsets.back()))
                Fail();
            return;
        case TMergeResult::Separate:
            break;
        }
    }
    WriteStep(m_top, operation);
}

std::optional<uint8_t> TSGHistory::UndoGroup()
{
    if (!CanUndo())
        return std::nullopt;
    std::optional<TSGOperation> step = ReadStep(m_top - 1);
    return step ? std::optional<uint8_t>(step->Group) : std::nullopt;
}

std::optional<uint8_t> TSGHistory::RedoGroup()
{
    if (!CanRedo())
        return std::nullopt;
    std::optional<TSGOperation> step = ReadStep(m_top);
    return step ? std::optional<uint8_t>(step->Group) : std::nullopt;
}

std::optional<TSGOperation> TSGHistory::TakeUndo()
{
    if (!CanUndo())
        return std::nullopt;
    std::optional<TSGOperation> step = ReadStep(m_top - 1);
    // The record stays in the store, where it is now the next redo step.
    if (step)
        --m_top;
    return step;
}

std::optional<TSGOperation> TSGHistory::TakeRedo()
{
    if (!CanRedo())
        return std::nullopt;
    std::optional<TSGOperation> step = ReadStep(m_top);
    if (step)
        ++m_top;
    return step;
}

} // namespace sg
