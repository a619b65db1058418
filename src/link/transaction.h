#pragma once

#include <QByteArrayView>

#include <atomic>
#include <cstdint>
#include <functional>

namespace sg {

class TCommunication;

// Transaction ids of the request exchange: 32-bit, running on through negative values,
// never 0 or -1. One counter serves the whole program.
class TTransactionCounter {
public:
    explicit TTransactionCounter(int32_t last) : m_last(uint32_t(last)) {}
    int32_t NextTransactionId();
    int32_t TransactionId() const { return int32_t(m_last.load()); }

private:
    std::atomic<uint32_t> m_last;
};

// The program's counter. It starts at a random value in each process, so that a sign which
// kept its last reply cannot take a new process's first request for a retry of an old one.
TTransactionCounter &ProgramTransactionIds();

// Reads the body of a reply whose status is 0, through the link.
using TReplyBodyReader = std::function<void(TCommunication &)>;

// One request of the VAV 3.x request exchange: the request code, a new transaction id and
// the body go out, and are sent again until a reply with that id comes. A reply carrying an
// older id makes the request go out again without using up a try. Returns the reply's
// status; readReplyBody has read the rest of the reply when the status is 0. The caller has
// called SetNoAck before the first request of a series.
uint32_t ExchangeRequest(TCommunication &link, uint8_t code, QByteArrayView body,
                         const TReplyBodyReader &readReplyBody = {},
                         TTransactionCounter &ids = ProgramTransactionIds());

} // namespace sg
