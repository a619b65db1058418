#pragma once

#include "filestore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace sg::sim {

// What the last command leaves in "$ERROR$" (0: it succeeded).
enum class TSignError : int32_t {
    None = 0,
    NoSuchFile = 1,
    BadName = 2,
    NameTaken = 3,
    UnknownCommand = 4,
    BadArguments = 5,
    BadConfig = 6,
    StoreFailed = 7,
};

// The sign behind the link: its file store, the command channels of level 3 ("$ROOT$" and
// "$ERROR$" read as files, "$CMD$" and "$CFG$" take command texts), the display power, and
// the restart of its program that a command asks for (the link carries it out).
class TSignDevice {
public:
    using TNote = std::function<void(const QString &)>;
    static constexpr qsizetype kMaxCommandText = 64 * 1024;
    static constexpr uint8_t kSystemAttr = 32;
    static constexpr uint32_t kRecordSize = 28;

    explicit TSignDevice(TSimFileStore &store, TNote note = {});

    TSimFileStore &store() { return m_store; }

    // A channel that reads as a file, with its contents as of now; none for other names.
    std::optional<TStoredFile> readChannel(const QByteArray &name) const;
    static bool isWritableChannel(const QByteArray &name);
    void writeChannel(const QByteArray &name, QByteArrayView data);

    // A "$CMD$" text: a command word and its arguments, separated by spaces.
    void runCommand(QByteArrayView text);
    // A configuration text ("$CFG$", 'D'): lines of key "=" value ended by CR LF. False, with
    // nothing applied, when a line is not of that form or a value is not understood.
    bool applyConfig(QByteArrayView text);

    bool removeFile(const QByteArray &name);
    bool renameFile(const QByteArray &oldName, const QByteArray &newName);
    // Removes every file except the system files (attribute 32: firmware and fonts).
    void clearMemory(const QString &why);

    void requestRestart(const QString &why) { m_restart = why; }
    // The reason of a restart asked for since the last call.
    std::optional<QString> takeRestart();

    int32_t lastError() const { return int32_t(m_lastError); }
    bool displayOn() const { return m_displayOn; }

    // "$ROOT$": a header length of 16, file count, record size, total and free bytes, then a
    // 28-byte header per file.
    QByteArray rootListing() const;

private:
    TSignError rename(const QByteArray &oldName, const QByteArray &newName);
    void note(const QString &text) const;

    TSimFileStore &m_store;
    TNote m_note;
    TSignError m_lastError = TSignError::None;
    bool m_displayOn = true;
    std::optional<QString> m_restart;
};

} // namespace sg::sim
