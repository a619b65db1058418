#pragma once

#include "simtime.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <deque>
#include <optional>

namespace sg::sim {

// Bytes passing a UART one after the other: each takes byteTime on the line and is due when
// its last bit has passed. With a byteTime of 0 bytes are due as soon as they may start.
class TPacedQueue {
public:
    explicit TPacedQueue(TSimTime byteTime = TSimTime::zero()) : m_byteTime(byteTime) {}

    // The bytes start no earlier than `earliest` and not before the bytes already queued have
    // passed; returns the time the last of them is due.
    TSimTime push(QByteArrayView bytes, TSimTime earliest);

    bool empty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }
    std::optional<TSimTime> nextDue() const;
    uint8_t front() const;
    void pop();
    // Every byte due by `now`.
    QByteArray takeDue(TSimTime now);

private:
    struct TChunk {
        QByteArray bytes;
        qsizetype pos = 0;
        TSimTime firstDue{};
    };
    TSimTime dueOf(const TChunk &chunk) const;

    TSimTime m_byteTime;
    TSimTime m_lastDue{};
    std::deque<TChunk> m_chunks;
    qsizetype m_size = 0;
};

} // namespace sg::sim
