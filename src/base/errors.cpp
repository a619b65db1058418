/*
 * Builds the exceptions that carry a message for the user. Coded failures look their text up in a
 * fixed table, while a user's cancel is a separate type with a fixed text.
 */
#include "base/errors.h"

#include <array>

namespace sg {

// The UTF-8 copy is stored so that the pointer from what() lives as long as the exception. It is
// made from m_message, as the parameter has been moved from, and so relies on m_message being
// declared first.
Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

QString ESgappException::messageFor(int code)
{
    // The code is the index, so the order must match the Code enum: 4, Timeout, gives
    // "Communication timeout."
    static constexpr std::array<const char *, 26> table = {
        "No error.",
        "The com port must be opened first.",
        "The com port must be closed first.",
        "Can not open the com port.",
        "Communication timeout.",
        "Invalid frame number.",
        "Invalid port number.",
        "JTAG ID Unmatch.",
        "No cable detected.",
        "No JTAG connection found.",
        "No shake hands, failed to read.",
        "No shake hands, failed to write.",
        "Can not enter DEBUG state.",
        "Can not exit DEBUG state.",
        "Verify error.",
        "Can not write to a ROM chip.",
        "Can not write to an undefined chip.",
        "User break.",
        "File IO error.",
        "File size is too large.",
        "Bad ELF file format.",
        "Writing disk failed.",
        "Can not change to this baudrate.",
        "Protocol unmatched. Please update firmware or select lower protocol version.",
        "Unknown error occured.",
        "Change TCP/IP box baudrate failure",
    };
    if (code < 0 || code >= int(table.size()))
        return QStringLiteral("A miss-reported error.");
    return QString::fromLatin1(table[size_t(code)]);
}

ESgappException::ESgappException(int code) : Exception(messageFor(code)), m_code(code) {}

// Shares its wording with code 17 but not its type, so a cancel must be recognised by type, not by
// text.
EUserBreak::EUserBreak() : Exception(QString::fromLatin1(kUserBreakText)) {}

} // namespace sg
