#pragma once

#include <QByteArray>

namespace sg {

class TCommunication;
class TSignTransfer;

// The small sign commands of the management job: configuration texts (power on and off) and
// the unframed restart and clear-memory texts.

// "poweroff=0" (on) or "poweroff=1" (off), CR LF, and the empty line that ends the text.
QByteArray PowerText(bool on);

// Levels 0 and 1: 'D', the text's 16-bit length and the text; when awaitReply, the sign's
// one-byte answer (0: "Communication timeout."). Level 3: the text into "$CFG$".
void SendConfigText(TSignTransfer &transfer, const QByteArray &text, bool awaitReply);

enum class TRawSignCommand { Restart, Clear };
// "^restart" or "^clear", then the group and the address as two upper-case hexadecimal
// digits each.
QByteArray RawSignCommandText(TRawSignCommand command, int group, int address);
// Written as plain text in a fresh session; nothing is answered.
void SendRawSignCommand(TCommunication &link, TRawSignCommand command);

} // namespace sg
