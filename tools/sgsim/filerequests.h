#pragma once

#include "signdevice.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <map>

namespace sg::sim {

// The frame counters a close after a write reports.
struct TLinkCounters {
    uint32_t sent = 0;
    uint32_t received = 0;
};

// The file requests of the request exchange (level 3): create for writing and open for
// reading ('E' with 'W' or 'R'), write 'H', read 'G', close 'F'. Files are written into a
// handle and reach the store only when a close finds them complete; a command channel takes
// its text at that close.
class TFileRequests {
public:
    static constexpr uint32_t kOk = 0;
    static constexpr uint32_t kFailed = 1;
    static constexpr int kMaxHandles = 16;
    static constexpr uint32_t kMaxReadLength = 512;
    static constexpr int kHeaderSize = 28;

    explicit TFileRequests(TSignDevice &device) : m_device(device) {}

    // The reply after the transaction id: the 4-byte status and, when it is 0, the reply body.
    QByteArray execute(uint8_t code, QByteArrayView body, const TLinkCounters &counters);
    // Forgets every open handle (a new exchange).
    void reset() { m_handles.clear(); }
    qsizetype openHandles() const { return qsizetype(m_handles.size()); }

private:
    struct THandle {
        bool writing = false;
        bool channel = false;
        TStoredFile file;
        qint64 size = 0;
    };

    QByteArray create(QByteArrayView body);
    QByteArray open(QByteArrayView body);
    QByteArray write(QByteArrayView body);
    QByteArray read(QByteArrayView body);
    QByteArray close(QByteArrayView body, const TLinkCounters &counters);
    QByteArray addHandle(THandle handle);

    TSignDevice &m_device;
    std::map<uint32_t, THandle> m_handles;
    uint32_t m_nextHandle = 1;
};

} // namespace sg::sim
