/*
 * Builds the messages of the program's socket and converts them to and from length-prefixed
 * frames. frame() and takeFrame() must agree on the order of fields for each kind, so a change to
 * one needs the same change in the other. takeFrame works on a buffer that grows as bytes arrive,
 * and can be called repeatedly until it returns nothing.
 */
#include "shell/shellmessage.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/errors.h"

namespace sg {
namespace {
const QString kBadFrame = QStringLiteral("Bad message on the program's socket.");
}

TShellMessage TShellMessage::textMessage(const QString &text, qint64 sender)
{
    TShellMessage m;
    m.kind = EKind::Text;
    m.text = text;
    m.sender = sender;
    return m;
}

TShellMessage TShellMessage::codeMessage(uint32_t code, int32_t param, qint64 sender)
{
    TShellMessage m;
    m.kind = EKind::Code;
    m.code = code;
    m.param = param;
    m.sender = sender;
    return m;
}

TShellMessage TShellMessage::reply(uint32_t result)
{
    TShellMessage m;
    m.kind = EKind::Reply;
    // The result travels in the code field; a reply's frame carries neither sender nor param.
    m.code = result;
    return m;
}

QByteArray TShellMessage::frame() const
{
    QByteArray payload;
    TByteWriter w(payload);
    w.u8(uint8_t(kind));
    switch (kind) {
    case EKind::Text:
        // The 64-bit sender goes as two 32-bit halves, the low one first, and readSender joins
        // them in that order.
        w.u32(uint32_t(quint64(sender)));
        w.u32(uint32_t(quint64(sender) >> 32));
        // The kind byte and the 8 sender bytes make 9, so the text is cut to keep the payload
        // within the limit that takeFrame accepts.
        w.bytes(text.toUtf8().left(kMaxFramePayload - 9));
        break;
    case EKind::Code:
        w.u32(uint32_t(quint64(sender)));
        w.u32(uint32_t(quint64(sender) >> 32));
        w.u32(code);
        w.i32(param);
        break;
    case EKind::Reply:
        w.u32(code);
        break;
    }
    QByteArray out;
    TByteWriter(out).u32(uint32_t(payload.size()));
    out += payload;
    return out;
}

std::optional<TShellMessage> takeFrame(QByteArray &buffer)
{
    if (buffer.size() < 4)
        return std::nullopt;
    TByteReader header(QByteArrayView(buffer).first(4), kBadFrame);
    const uint32_t length = header.u32();
    // Checked before waiting for the rest, so that an impossible length is refused at once and
    // does not keep the buffer growing. Zero is refused because the kind byte is always present.
    if (length == 0 || length > kMaxFramePayload)
        throw Exception(kBadFrame);
    // The buffer is left untouched until the whole frame is there. A coded request has a payload
    // of 1 + 8 + 4 + 4 = 17 bytes and so needs 21.
    if (buffer.size() < qsizetype(4 + length))
        return std::nullopt;
    const QByteArray payload = buffer.mid(4, length);
    // The frame leaves the buffer before it is parsed, so it is gone even when its kind turns out
    // to be unknown.
    buffer.remove(0, 4 + length);

    TByteReader r(payload, kBadFrame);
    TShellMessage m;
    const uint8_t kind = r.u8();
    auto readSender = [&r] {
        const quint64 low = r.u32();
        const quint64 high = r.u32();
        return qint64(low | high << 32);
    };
    switch (kind) {
    case uint8_t(TShellMessage::EKind::Text):
        m.kind = TShellMessage::EKind::Text;
        m.sender = readSender();
        m.text = QString::fromUtf8(r.bytes(r.remaining()));
        break;
    case uint8_t(TShellMessage::EKind::Code):
        m.kind = TShellMessage::EKind::Code;
        m.sender = readSender();
        m.code = r.u32();
        m.param = r.i32();
        break;
    case uint8_t(TShellMessage::EKind::Reply):
        m.kind = TShellMessage::EKind::Reply;
        m.code = r.u32();
        break;
    default:
        throw Exception(kBadFrame);
    }
    return m;
}

TKeyValue splitKeyValue(const QString &text)
{
    // Only the first "=" splits: "Open = a=b" gives the key "open" and the value " a=b", with its
    // leading space.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {text.trimmed().toLower(), QString()};
    return {text.left(eq).trimmed().toLower(), text.mid(eq + 1)};
}

} // namespace sg
