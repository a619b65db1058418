#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace sg {

// A serial line on a termios device: exclusive, raw 8N1, DTR and RTS on, no flow control.
// Reads are served from a read-ahead buffer, so reading byte by byte costs no system call
// per byte. Every wait can be ended at once from another thread with interrupt(); the
// waits then raise EUserBreak until resetInterrupt().
class TSerialPort {
public:
    TSerialPort();
    ~TSerialPort();
    TSerialPort(const TSerialPort &) = delete;
    TSerialPort &operator=(const TSerialPort &) = delete;

    // Opens the device exclusively; false when it does not exist or is in use.
    bool open(const QString &devicePath);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // Sets the line to raw 8N1 at a standard rate. Raises ESgappException 22 for a rate
    // the line cannot run at, Exception for a device that refuses the settings.
    void configure(int baudRate);
    static bool isStandardRate(int baudRate);

    // Reads up to count bytes, returning when all have come or timeoutMs has passed.
    // Returns how many were read.
    std::size_t read(char *buffer, std::size_t count, int timeoutMs);
    // Writes up to count bytes within timeoutMs; returns how many were written.
    std::size_t write(const char *buffer, std::size_t count, int timeoutMs);
    // Returns once every byte written has left the line.
    void flush();
    void purge(bool output, bool input);
    // Drops input until the line has been quiet for quietMs, or limitMs has passed.
    void drain(int quietMs, int limitMs);
    // Waits ms milliseconds unless interrupted.
    void pause(int ms);

    // Safe from any thread.
    void interrupt();
    void resetInterrupt();

    // A pseudo-terminal has no line speed; flush() then waits as a UART at the set rate
    // would, so that time-outs start when the bytes have left, as on a real line.
    bool isPseudoTerminal() const { return m_pseudoTerminal; }

private:
    using Clock = std::chrono::steady_clock;

    // Waits until the device has input, or until deadline; false on time-out.
    bool waitReadable(Clock::time_point deadline);
    bool waitWritable(Clock::time_point deadline);
    bool waitFor(short events, Clock::time_point deadline);
    std::size_t fillReadAhead();
    void checkInterrupt();
    void waitLineEmpty();

    int m_fd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_interrupted{false};
    bool m_pseudoTerminal = false;
    int m_baudRate = 9600;
    Clock::time_point m_lineFreeAt{};
    std::array<char, 4096> m_readAhead{};
    std::size_t m_readPos = 0;
    std::size_t m_readEnd = 0;
};

} // namespace sg
