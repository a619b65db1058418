/*
 * Sends configuration texts and the raw restart and clear texts. SendConfigText uploads to a
 * channel from level 3 up, and otherwise builds a packet with a length in front.
 * SendRawSignCommand works the same at every level and takes group and address from the link.
 */
#include "signops/signcommands.h"

#include "base/bytewriter.h"
#include "base/errors.h"
#include "link/communication.h"
#include "signops/commandchannel.h"
#include "signops/replyreader.h"
#include "signops/signtransfer.h"

#include <limits>

namespace sg {
namespace {

constexpr uint8_t kConfigLetter = 'D';

QByteArray Hex2(int value)
{
    // The mask keeps the result at two digits: 10 gives "0A", and 300 (hexadecimal 12C) gives
    // "2C".
    return QByteArray::number(value & 0xFF, 16).rightJustified(2, '0').toUpper();
}

} // namespace

QByteArray PowerText(bool on)
{
    return QByteArray("poweroff=") + (on ? '0' : '1') + "\r\n\r\n";
}

void SendConfigText(TSignTransfer &transfer, const QByteArray &text, bool awaitReply)
{
    TCommunication &link = transfer.Link();
    if (link.Protocol() >= 3) {
        transfer.UploadCommand(kConfigChannel, text);
        return;
    }
    // Past 65535 the cast below would drop the high bits, and 65536 bytes would be announced as 0.
    if (text.size() > std::numeric_limits<uint16_t>::max())
        throw ESgappException(ESgappException::FileTooLarge);
    QByteArray command;
    TByteWriter out(command);
    out.u8(kConfigLetter);
    out.u16(uint16_t(text.size()));
    out.bytes(text);
    link.ResetSession();
    link.Write(command);
    link.FlushPacket();
    if (!awaitReply)
        return;
    link.WaitCommandReply(kConfigLetter);
    TReplyReader in([&link](int count) { return link.Read(count); });
    if (in.u8() == 0)
        throw ESgappException(ESgappException::Timeout);
    link.WaitReady();
}

QByteArray RawSignCommandText(TRawSignCommand command, int group, int address)
{
    const QByteArray word = command == TRawSignCommand::Restart ? "^restart" : "^clear";
    // Restart with group 1 and address 10 gives "^restart010A".
    return word + Hex2(group) + Hex2(address);
}

void SendRawSignCommand(TCommunication &link, TRawSignCommand command)
{
    link.ResetSession();
    link.WriteText(RawSignCommandText(command, link.Group(), link.Address()));
}

} // namespace sg
