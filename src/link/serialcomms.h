#pragma once

#include "link/communication.h"
#include "platform/serialport.h"

#include <QString>

namespace sg {

// The link over a serial line: a wired RS232 or RS485 line to the sign, or a modem line
// once a call is connected. The port name is kept as the user gave it ("COM1", "/dev/...").
class TSerialComms : public TCommunication {
public:
    TSerialComms();
    TSerialComms(QString portName, int baudRate);
    ~TSerialComms() override;

    const QString &PortName() const { return m_portName; }
    int BaudRate() const { return m_baudRate; }
    // Takes effect at once when the port is open.
    void SetBaudRate(int baudRate);

    void Open(bool sendReset) override;
    void Close() override;
    void SetTimeout(int ms) override;
    void Purge(int flags) override;
    void ReadRaw(void *buffer, int count) override;
    void WriteRaw(const void *buffer, int count) override;

protected:
    void FlushOutput() override;
    void InterruptTransport() override;

private:
    // The port's time-out for a transfer of count bytes: a per-byte part that follows the
    // line speed, so that a long packet at a low speed is not cut off, and a constant part.
    int TransferTimeout(int count) const;

    TSerialPort m_port;
    QString m_portName = QStringLiteral("COM1");
    int m_baudRate = 9600;
    int m_timeoutConstant;
};

} // namespace sg
