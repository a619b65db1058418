#pragma once

#include "filestore.h"
#include "screenpicture.h"
#include "signclock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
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

// What a sign is, as it reports it and as its display shows.
struct TSignTraits {
    int width = 128; // display size in pixels
    int height = 32;
    // The information report ends with an "END" line (a sign without it tests the PC's end
    // of data path).
    bool infoEnd = true;
    int baud = 0; // the line's rate as the sign reports it; 0: unpaced
    TSignClock::THostClock hostClock;
};

struct TSignFacts {
    TSignTraits traits;
    int level = 3;
    uint8_t address = 1;
    uint8_t group = 0;
};

// The sign behind the link: its file store, the command channels of level 3 ("$ROOT$" and
// "$ERROR$", "$INF$", "$BRIGHT$" and "screen.bmp" read as files, "$CMD$" and "$CFG$" take
// command texts), its clock, the display power, the program it plays (the files its
// autorun.rdf names, the first page shown on the display), and the restart of that program
// that a command asks for (the link carries it out).
class TSignDevice {
public:
    using TNote = std::function<void(const QString &)>;
    static constexpr qsizetype kMaxCommandText = 64 * 1024;
    static constexpr uint8_t kSystemAttr = 32;
    static constexpr uint32_t kRecordSize = 28;

    static constexpr qsizetype kBrightnessSize = TSimFileStore::kBrightnessSize;

    // Takes up the program the store holds, if any.
    TSignDevice(TSimFileStore &store, TSignFacts facts, TNote note = {});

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

    // Keeps an uploaded file in the store; false when the store cannot take it.
    bool storeFile(TStoredFile file);
    bool removeFile(const QByteArray &name);
    bool renameFile(const QByteArray &oldName, const QByteArray &newName);
    // Removes every file except the system files (attribute 32: firmware and fonts).
    void clearMemory(const QString &why);
    void setClock(const QDateTime &time, const QString &why);

    // The information report: lines of key "=" value, each ended by `end`, then "END" unless
    // the sign leaves it out.
    QByteArray infoReport(char end) const;

    // Starts the program again from autorun.rdf: keeps the files it names and shows the first
    // page file among them; a black display when there is none or it cannot be read.
    void startProgram();
    const QList<QByteArray> &program() const { return m_program; }
    const TScreenPicture &screen() const { return m_screen; }
    QDateTime clock() const { return m_clock.now(); }

    void requestRestart(const QString &why) { m_restart = why; }
    // The reason of a restart asked for since the last call.
    std::optional<QString> takeRestart();

    int32_t lastError() const { return int32_t(m_lastError); }
    bool displayOn() const { return m_displayOn; }

    // An indented transcript line under the packet being handled.
    void note(const QString &text) const;

    // "$ROOT$": a header length of 16, file count, record size, total and free bytes, then a
    // 28-byte header per file.
    QByteArray rootListing() const;

private:
    TSignError rename(const QByteArray &oldName, const QByteArray &newName);
    TSignError setTimeCommand(const QList<QByteArray> &args);
    TSignError brightnessCommand(const QList<QByteArray> &args);
    void showPage(const QByteArray &name);

    TSimFileStore &m_store;
    TSignFacts m_facts;
    TNote m_note;
    TSignClock m_clock;
    QList<QByteArray> m_program;
    TScreenPicture m_screen;
    TSignError m_lastError = TSignError::None;
    bool m_displayOn = true;
    std::optional<QString> m_restart;
};

} // namespace sg::sim
