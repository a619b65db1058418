/*
 * Sends a request under a fresh transaction id and repeats it until the reply with that id arrives
 * or the attempts run out. Ids come from an atomic counter, so threads that share it get different
 * ones. Time-outs and stale replies are counted apart, each against the link's Tries.
 */
#include "link/transaction.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/errors.h"
#include "link/communication.h"

#include <QRandomGenerator>

namespace sg {
namespace {

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

uint32_t readU32(TCommunication &link)
{
    return TByteReader(link.Read(4)).u32();
}

} // namespace

int32_t TTransactionCounter::NextTransactionId()
{
    // When another thread got in first, the exchange fails and reloads last, and the next id is
    // worked out again.
    uint32_t last = m_last.load();
    uint32_t next;
    do {
        // Unsigned arithmetic wraps: after 0xFFFFFFFE comes 0xFFFFFFFF, which is skipped, then 0,
        // skipped too, so the id is 1.
        next = last + 1;
        while (next == 0 || next == kMinusOne)
            ++next;
    } while (!m_last.compare_exchange_weak(last, next));
    return int32_t(next);
}

TTransactionCounter &ProgramTransactionIds()
{
    // Any start but -1 and 0 themselves; the ids that follow skip them.
    static TTransactionCounter counter(
        int32_t(1 + QRandomGenerator::global()->bounded(kMinusOne - 1)));
    return counter;
}

uint32_t ExchangeRequest(TCommunication &link, uint8_t code, QByteArrayView body,
                         const TReplyBodyReader &readReplyBody, TTransactionCounter &ids)
{
    const uint32_t id = uint32_t(ids.NextTransactionId());
    // Built once, outside the loop: a repeated request must carry the same id, or a late reply to
    // the first sending would count as stale.
    QByteArray idBytes;
    TByteWriter(idBytes).u32(id);
    int tries = link.Timings().Tries;
    // Stale replies cost no try, but a line that only ever answers old requests must not
    // keep the request going for ever.
    int staleLeft = link.Timings().Tries;
    for (;;) {
        link.DiscardOutput();
        link.WriteByte(code);
        link.Write(idBytes);
        link.Write(body);
        link.FlushPacket();
        try {
            link.DiscardInput();
            if (readU32(link) != id) {
                // With Tries at 3, three stale replies each send the request again and the fourth
                // gives up.
                if (--staleLeft < 0)
                    break;
                continue;
            }
            const uint32_t status = readU32(link);
            if (status == 0 && readReplyBody)
                readReplyBody(link);
            return status;
        } catch (const ESgappException &e) {
            // Only a time-out is worth another sending; other errors go to the caller at once.
            if (e.code() != ESgappException::Timeout)
                throw;
            // Checked at the first time-out, so a peer with a lower protocol is reported without
            // using the remaining tries.
            if (link.PeerProtocol() < link.Protocol())
                throw ESgappException(ESgappException::ProtocolUnmatched);
            if (--tries == 0)
                break;
        }
    }
    throw ESgappException(ESgappException::Timeout);
}

} // namespace sg
