#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace sg {

// A failure carrying a message text in the system's own words.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure identified by one of the fixed error codes; its message follows from the code.
class ESgappException : public Exception {
public:
    enum Code {
        NoError = 0,
        PortNotOpen = 1,
        PortNotClosed = 2,
        CannotOpenPort = 3,
        Timeout = 4,
        InvalidFrameNumber = 5,
        InvalidPortNumber = 6,
        JtagIdUnmatch = 7,
        NoCable = 8,
        NoJtagConnection = 9,
        NoShakeHandsRead = 10,
        NoShakeHandsWrite = 11,
        CannotEnterDebug = 12,
        CannotExitDebug = 13,
        VerifyError = 14,
        RomWrite = 15,
        UndefinedChipWrite = 16,
        UserBreak = 17,
        FileIo = 18,
        FileTooLarge = 19,
        BadElf = 20,
        DiskWrite = 21,
        BadBaudRate = 22,
        ProtocolUnmatched = 23,
        Unknown = 24,
        BoxBaudRate = 25,
    };

    explicit ESgappException(int code);
    int code() const noexcept { return m_code; }
    static QString messageFor(int code);

private:
    int m_code;
};

// The user's cancel. Kept apart from other failures so callers can tell a cancel
// from an error (a job's cancelled state, a command-line exit status).
class EUserBreak : public Exception {
public:
    EUserBreak();
};

inline constexpr const char *kUserBreakText = "User break.";

} // namespace sg
