#include "signops/closingcommand.h"

#include "link/communication.h"

namespace sg {
namespace {

constexpr int kClosingCopies = 5;

} // namespace

void SendClosingCommand(TCommunication &link, uint8_t letter)
{
    // Levels 0 and 1 act on a one-byte packet only when it starts a session.
    if (link.Protocol() < 3)
        link.ResetSession();
    link.SetNoAck();
    if (link.Protocol() >= 3)
        link.SetRepeatCount(kClosingCopies);
    struct TRepeatReset {
        TCommunication &link;
        ~TRepeatReset() { link.SetRepeatCount(0); }
    } reset{link};
    link.DiscardOutput();
    link.WriteByte(letter);
    link.FlushPacket();
}

} // namespace sg
