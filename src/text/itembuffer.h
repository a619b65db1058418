#pragma once

#include "text/textsource.h"

#include <vector>

namespace sg {

// The item codes of an edited text in a gap buffer: edits near the last one move only the
// codes between the two places, and the buffer grows by doubling, so a long paste or a long
// typing session costs linear time. Positions count from 1 as if the gap were absent.
class TSGItemBuffer final : public TSGTextSource {
public:
    TSGItemBuffer();

    TItemCode At(qsizetype position) const override;
    qsizetype Length() const override { return qsizetype(m_cells.size()) - 2 - GapSize(); }

    // Inserts codes before position (1..Length() + 1).
    void Insert(qsizetype position, const TItemCode *codes, qsizetype count);
    void Insert(qsizetype position, TItemCode code) { Insert(position, &code, 1); }
    // Removes count codes from position on.
    void Remove(qsizetype position, qsizetype count);
    void Replace(qsizetype position, TItemCode code);
    std::vector<TItemCode> Codes(qsizetype from, qsizetype to) const; // [from, to)
    void Clear();

private:
    qsizetype GapSize() const { return m_gapEnd - m_gapStart; }
    void MoveGap(qsizetype position);
    void Reserve(qsizetype count);

    // Cell 0 and the last cell hold icEnd; the gap is the cells [m_gapStart, m_gapEnd).
    std::vector<TItemCode> m_cells;
    qsizetype m_gapStart = 1;
    qsizetype m_gapEnd = 1;
};

} // namespace sg
