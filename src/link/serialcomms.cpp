/*
 * Carries the link's raw reads and writes over a serial port, repeating partial port steps until
 * the whole count is through or an exception is raised. Opening has a fixed order: find the device
 * for the port name, open it, set the line, clear an old interrupt, and then let the base class
 * open the link. The wait allowed for each step follows from the line speed plus a constant part,
 * which SetTimeout changes and Purge shortens while it drains.
 */
#include "link/serialcomms.h"

#include "base/errors.h"
#include "platform/portname.h"
#include "platform/settingsstore.h"

namespace sg {
namespace {

// Moves count bytes in as many port steps as it takes; a step that moves nothing timed out.
template <typename Step> void transferAll(const TCommunication &link, int count, Step step)
{
    if (!link.IsOpen())
        throw ESgappException(ESgappException::PortNotOpen);
    int done = 0;
    // Starts at 1 so that the first step runs; a count of 0 skips the loop and succeeds.
    std::size_t moved = 1;
    while (done < count && moved > 0) {
        if (link.Aborted())
            throw EUserBreak();
        // The step gets the offset reached so far, so it asks for the remaining bytes with a
        // time-out sized for them.
        moved = step(done);
        done += int(moved);
    }
    if (done < count)
        throw ESgappException(ESgappException::Timeout);
}

} // namespace

TSerialComms::TSerialComms() : m_timeoutConstant(Timings().DefaultTimeout) {}

TSerialComms::TSerialComms(QString portName, int baudRate)
    : m_portName(std::move(portName)), m_baudRate(baudRate),
      m_timeoutConstant(Timings().DefaultTimeout)
{
}

TSerialComms::~TSerialComms()
{
    // Named with its class because an override in a further derived class can no longer be called
    // from here.
    TSerialComms::Close();
}

void TSerialComms::SetBaudRate(int baudRate)
{
    m_baudRate = baudRate;
    if (m_port.isOpen())
        m_port.configure(baudRate);
}

void TSerialComms::Open(bool sendReset)
{
    if (!m_port.isOpen()) {
        const QString device = DevicePathForPort(m_portName, TSettingsStore::instance());
        if (device.isEmpty() || !m_port.open(device))
            throw Exception(QStringLiteral("Can not open. %1 does not exists.").arg(m_portName));
    }
    try {
        m_port.configure(m_baudRate);
    } catch (...) {
        // Gives the device and its exclusive lock back when the line settings are refused.
        m_port.close();
        throw;
    }
    // An interrupt stays in force until it is reset, and would make the next wait raise
    // EUserBreak.
    m_port.resetInterrupt();
    TCommunication::Open(sendReset);
}

void TSerialComms::Close()
{
    m_port.close();
    TCommunication::Close();
}

void TSerialComms::SetTimeout(int ms)
{
    TCommunication::SetTimeout(ms);
    m_timeoutConstant = ms;
}

int TSerialComms::TransferTimeout(int count) const
{
    // Ten bits a byte, in whole milliseconds rounded up: 9600 baud gives 10000 / 9600 + 1 = 2, so
    // 100 bytes get 200 ms plus the constant.
    const int perByte = 10000 / m_baudRate + 1;
    return perByte * count + m_timeoutConstant;
}

void TSerialComms::ReadRaw(void *buffer, int count)
{
    auto *bytes = static_cast<char *>(buffer);
    transferAll(*this, count, [&](int done) {
        return m_port.read(bytes + done, std::size_t(count - done), TransferTimeout(count - done));
    });
}

void TSerialComms::WriteRaw(const void *buffer, int count)
{
    const auto *bytes = static_cast<const char *>(buffer);
    transferAll(*this, count, [&](int done) {
        return m_port.write(bytes + done, std::size_t(count - done), TransferTimeout(count - done));
    });
}

void TSerialComms::FlushOutput()
{
    m_port.flush();
}

void TSerialComms::InterruptTransport()
{
    m_port.interrupt();
}

void TSerialComms::Purge(int flags)
{
    // A request for PurgeDrain alone leaves the port's queues to the drain below.
    if (flags & ~PurgeDrain)
        m_port.purge(flags & (PurgeAbortWrite | PurgeClearOutput),
                     flags & (PurgeAbortRead | PurgeClearInput));
    TCommunication::Purge(flags);
    if (flags & PurgeDrain) {
        if (Aborted())
            throw EUserBreak();
        // TransferTimeout(1) below reads this member, so the quiet time becomes DrainQuiet plus
        // one byte's share. It must be put back on both ways out, as an interrupt makes drain
        // throw.
        m_timeoutConstant = Timings().DrainQuiet;
        try {
            m_port.drain(TransferTimeout(1), Timings().DrainLimit);
        } catch (...) {
            m_timeoutConstant = Timeout();
            throw;
        }
    }
    // The link's own time-out, which is the default one unless a caller lengthened it.
    m_timeoutConstant = Timeout();
}

} // namespace sg
