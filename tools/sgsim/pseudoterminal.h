#pragma once

#include <QString>

namespace sg::sim {

// A pseudo-terminal whose slave side is the sign's serial port. The master is raw and
// non-blocking; a slave descriptor of our own stays open so the line does not hang up while
// the PC has the port closed between jobs.
class TPseudoTerminal {
public:
    TPseudoTerminal(); // sg::Exception when no pseudo-terminal can be had
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal &) = delete;
    TPseudoTerminal &operator=(const TPseudoTerminal &) = delete;

    int master() const { return m_master; }
    const QString &device() const { return m_device; }

    // Makes `path` a symbolic link to the device, replacing an older symbolic link there (never
    // any other kind of file); removed again by the destructor if it still points here.
    void makeLink(const QString &path);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    QString m_link;
};

} // namespace sg::sim
