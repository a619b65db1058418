#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace sg::sim {

// The unframed commands a PC types onto the line outside any packet: "^restart" or "^clear"
// followed by the group and the address of the sign, each as two upper-case hexadecimal
// digits. Fed the bytes that arrive outside packets, one by one.
class TRawCommands {
public:
    enum class TKind { Restart, Clear };
    struct TCommand {
        TKind kind = TKind::Restart;
        uint8_t group = 0;
        uint8_t address = 0;
    };

    // The command that this byte completes, if any.
    std::optional<TCommand> push(uint8_t byte);

private:
    QByteArray m_text;
};

} // namespace sg::sim
