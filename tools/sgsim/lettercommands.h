#pragma once

#include "filestore.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace sg::sim {

// The one-letter commands of levels 0 and 1 that this sign answers: '2' download (name of 12
// bytes) and '3' upload (header length, header, data). A command arrives as a first packet and
// any number of continued packets; other letters ('y', 'z', ...) end at their first packet
// without a reply.
class TLetterCommands {
public:
    explicit TLetterCommands(TSimFileStore &store) : m_store(store) {}

    void start(QByteArrayView payload);
    void append(QByteArrayView payload);
    void abandon();
    // The reply of a command that has just completed: "/", the letter and its result. Once.
    std::optional<QByteArray> takeReply();

private:
    void feed(QByteArrayView bytes);
    void feedUpload(QByteArrayView bytes);
    void beginUploadData();
    void finishUpload();
    void reply(QByteArrayView result);

    TSimFileStore &m_store;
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
