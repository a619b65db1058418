#include "pacedqueue.h"

#include <algorithm>

namespace sg::sim {

TSimTime TPacedQueue::push(QByteArrayView bytes, TSimTime earliest)
{
    const TSimTime start = std::max(m_lastDue, earliest);
    if (bytes.isEmpty())
        return start;
    TChunk chunk;
    chunk.bytes = bytes.toByteArray();
    chunk.firstDue = start + m_byteTime;
    m_lastDue = chunk.firstDue + m_byteTime * (bytes.size() - 1);
    m_size += bytes.size();
    m_chunks.push_back(std::move(chunk));
    return m_lastDue;
}

TSimTime TPacedQueue::dueOf(const TChunk &chunk) const
{
    return chunk.firstDue + m_byteTime * chunk.pos;
}

std::optional<TSimTime> TPacedQueue::nextDue() const
{
    if (m_chunks.empty())
        return std::nullopt;
    return dueOf(m_chunks.front());
}

uint8_t TPacedQueue::front() const
{
    const TChunk &chunk = m_chunks.front();
    return uint8_t(chunk.bytes[chunk.pos]);
}

void TPacedQueue::pop()
{
    TChunk &chunk = m_chunks.front();
    --m_size;
    if (++chunk.pos == chunk.bytes.size())
        m_chunks.pop_front();
}

QByteArray TPacedQueue::takeDue(TSimTime now)
{
    QByteArray out;
    while (!m_chunks.empty()) {
        TChunk &chunk = m_chunks.front();
        if (dueOf(chunk) > now)
            break;
        qsizetype count = chunk.bytes.size() - chunk.pos;
        if (m_byteTime > TSimTime::zero())
            count = std::min<qsizetype>(count, (now - dueOf(chunk)) / m_byteTime + 1);
        out += QByteArrayView(chunk.bytes).sliced(chunk.pos, count);
        chunk.pos += count;
        m_size -= count;
        if (chunk.pos == chunk.bytes.size())
            m_chunks.pop_front();
    }
    return out;
}

} // namespace sg::sim
