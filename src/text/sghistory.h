#pragma once

#include "text/historystore.h"
#include "text/sgoperation.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sg {

// The undo history: the records of the steps in a store, where each starts, and how many can
// be undone; the ones after those are the redo steps. A store that fails ends recording for
// good: the history is emptied and OnFailure is told, the document is never touched.
class TSGHistory {
public:
    explicit TSGHistory(std::unique_ptr<THistoryStore> store);

    // Called once, with the message to show, when the store fails.
    std::function<void(const QString &)> OnFailure;
    bool Failed() const { return m_failed; }

    // Records a step, merged with the last undoable one where the two make one; the redo
    // steps are forgotten.
    void Record(const TSGOperation &operation);
    bool CanUndo() const { return m_top > 0; }
    bool CanRedo() const { return m_top < StepCount(); }
    qsizetype UndoCount() const { return m_top; }
    qsizetype StepCount() const { return qsizetype(m_offsets.size()) - 1; }
    // The group of the next undo or redo step.
    std::optional<uint8_t> UndoGroup();
    std::optional<uint8_t> RedoGroup();
    // The next undo (redo) step, moving past it; nothing when the store failed.
    std::optional<TSGOperation> TakeUndo();
    std::optional<TSGOperation> TakeRedo();
    void Clear();

private:
    std::optional<TSGOperation> ReadStep(qsizetype index);
    bool WriteStep(qsizetype index, const TSGOperation &operation);
    void Fail();

    std::unique_ptr<THistoryStore> m_store;
    std::vector<qint64> m_offsets{0}; // start of each step, then the end of the last
    qsizetype m_top = 0;
    bool m_failed = false;
};

} // namespace sg
