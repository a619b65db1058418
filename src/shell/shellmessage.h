#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace sg {

// Four letters packed little-endian into 32 bits, as the program's message codes are.
constexpr uint32_t packCode(const char (&letters)[5])
{
    return uint32_t(uint8_t(letters[0])) | uint32_t(uint8_t(letters[1])) << 8 |
           uint32_t(uint8_t(letters[2])) << 16 | uint32_t(uint8_t(letters[3])) << 24;
}
inline constexpr uint32_t kCodeHelp = packCode("HELP");
inline constexpr uint32_t kCodeGeti = packCode("GETI");
inline constexpr uint32_t kReplyKor = 0x524F4B; // "KOR"
inline constexpr uint32_t kReplyOk = 0x4B4F;    // "OK"

// One message on the program's local socket: a text (what another program hands over:
// "open=", "attach=", "unattach", "help=", ...), a coded request ("HELP", "GETI") with one
// parameter, or the reply to a coded request.
struct TShellMessage {
    enum class EKind : uint8_t { Text = 'T', Code = 'M', Reply = 'R' };

    EKind kind = EKind::Text;
    qint64 sender = 0;
    QString text;
    uint32_t code = 0;
    int32_t param = 0;

    static TShellMessage textMessage(const QString &text, qint64 sender);
    static TShellMessage codeMessage(uint32_t code, int32_t param, qint64 sender);
    static TShellMessage reply(uint32_t result);

    // A frame: u32 payload length, then the payload.
    QByteArray frame() const;
};

// Takes one complete frame off the front of buffer. Returns nothing while the frame is
// incomplete; raises sg::Exception for a frame that is too large or malformed.
std::optional<TShellMessage> takeFrame(QByteArray &buffer);

inline constexpr qsizetype kMaxFramePayload = 64 * 1024;

// A text "key=value" split as the program reads it: the key trimmed and lower case, the
// value as given (empty without "=").
struct TKeyValue {
    QString key;
    QString value;
};
TKeyValue splitKeyValue(const QString &text);

} // namespace sg
