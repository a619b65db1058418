/*
 * Stores the item codes in one array with a movable hole, so that an edit is a gap move followed
 * by a change of one gap bound. Insert and Remove first bring the gap to the edit position, and
 * Insert then makes sure the hole is wide enough. Reads and Replace leave the gap where it is and
 * step over it by adding its size.
 */
#include "text/itembuffer.h"

#include <algorithm>
#include <cassert>

namespace sg {

namespace {
constexpr qsizetype kInitialCells = 1024;
}

TSGItemBuffer::TSGItemBuffer()
{
    Clear();
}

void TSGItemBuffer::Clear()
{
    m_cells.assign(size_t(kInitialCells), icEnd);
    m_gapStart = 1;
    m_gapEnd = kInitialCells - 1;
}

TItemCode TSGItemBuffer::At(qsizetype position) const
{
    if (position < 1 || position > Length())
        return icEnd;
    return m_cells[size_t(position < m_gapStart ? position : position + GapSize())];
}

void TSGItemBuffer::MoveGap(qsizetype position)
{
    // Moving the gap start from 8 back to 5 shifts three codes up against the gap's end; moving
    // them last to first keeps them intact when the gap is narrower than three cells.
    if (position < m_gapStart) {
        const qsizetype count = m_gapStart - position;
        std::move_backward(m_cells.begin() + position, m_cells.begin() + m_gapStart,
                           m_cells.begin() + m_gapEnd);
        m_gapStart -= count;
        m_gapEnd -= count;
    } else if (position > m_gapStart) {
        const qsizetype count = position - m_gapStart;
        std::move(m_cells.begin() + m_gapEnd, m_cells.begin() + m_gapEnd + count,
                  m_cells.begin() + m_gapStart);
        m_gapStart += count;
        m_gapEnd += count;
    }
}

void TSGItemBuffer::Reserve(qsizetype count)
{
    if (GapSize() >= count)
        return;
    const qsizetype oldSize = qsizetype(m_cells.size());
    qsizetype newSize = oldSize;
    // A size of 1024 with a gap of 10 and a count of 3000 doubles to 2048, then to 4096, which
    // makes a gap of 3082.
    while (newSize - oldSize + GapSize() < count)
        newSize *= 2;
    const qsizetype tail = oldSize - m_gapEnd;
    m_cells.resize(size_t(newSize), icEnd);
    std::move_backward(m_cells.begin() + m_gapEnd, m_cells.begin() + oldSize, m_cells.end());
    m_gapEnd = newSize - tail;
}

void TSGItemBuffer::Insert(qsizetype position, const TItemCode *codes, qsizetype count)
{
    assert(position >= 1 && position <= Length() + 1);
    MoveGap(position);
    Reserve(count);
    std::copy(codes, codes + count, m_cells.begin() + m_gapStart);
    m_gapStart += count;
}

void TSGItemBuffer::Remove(qsizetype position, qsizetype count)
{
    assert(position >= 1 && count >= 0 && position + count <= Length() + 1);
    MoveGap(position);
    // The removed codes stay in their cells, hidden by the widened gap.
    m_gapEnd += count;
}

void TSGItemBuffer::Replace(qsizetype position, TItemCode code)
{
    assert(position >= 1 && position <= Length());
    m_cells[size_t(position < m_gapStart ? position : position + GapSize())] = code;
}

std::vector<TItemCode> TSGItemBuffer::Codes(qsizetype from, qsizetype to) const
{
    std::vector<TItemCode> codes;
    codes.reserve(size_t(std::max<qsizetype>(0, to - from)));
    for (qsizetype p = from; p < to; ++p)
        codes.push_back(At(p));
    return codes;
}

} // namespace sg
