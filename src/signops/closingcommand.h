#pragma once

#include <cstdint>

namespace sg {

class TCommunication;

// The one-byte command that ends an exchange with the sign ('y', 'z'); no reply is awaited.
// At level 3 the packet goes out unacknowledged 5 times, RepeatGap apart, so that one copy
// gets through a noisy line; the repeat count is reset afterwards, also on failure. At levels 0
// and 1 it is an ordinary command packet.
void SendClosingCommand(TCommunication &link, uint8_t letter);

} // namespace sg
