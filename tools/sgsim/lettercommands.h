#pragma once

#include "signdevice.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace sg::sim {

// The one-letter commands of levels 0 and 1 that this sign answers: '0' list (file count,
// record size, records), '1' free and '@' total bytes, '2' download (12-byte name), '3' upload
// (header length, header, data), '4' remove (12-byte name), '5' rename (two 12-byte names),
// 'A' clear memory (result byte), 'B' set the clock (8 bytes), 'C' the information lines (each
// ended by LF) and 'D' configuration text (16-bit length, text). A command arrives as a first
// packet and any number of continued packets; other letters (the closing 'y' and 'z', ...) end at
// their first packet without a reply.
class TLetterCommands {
public:
    explicit TLetterCommands(TSignDevice &device) : m_device(device) {}

    void start(QByteArrayView payload);
    void append(QByteArrayView payload);
    void abandon();
    // The reply of a command that has just completed: "/", the letter and its result. Once.
    std::optional<QByteArray> takeReply();

private:
    void feed(QByteArrayView bytes);
    // Moves into the head what it still lacks of `size` bytes; true once it holds them.
    bool gather(QByteArrayView &bytes, qsizetype size);
    void download();
    void setClock();
    QByteArray listing() const;
    void replyFlag(bool ok);
    void feedUpload(QByteArrayView bytes);
    void beginUploadData();
    void finishUpload();
    void reply(QByteArrayView result);

    TSignDevice &m_device;
    bool m_active = false;
    uint8_t m_letter = 0;
    QByteArray m_head;
    bool m_headDone = false;
    bool m_keep = false;
    qint64 m_remaining = 0;
    TStoredFile m_file;
    std::optional<QByteArray> m_reply;
};

} // namespace sg::sim
