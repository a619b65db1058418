#pragma once

#include "link/modem.h"

#include <QString>

#include <memory>
#include <mutex>

namespace sg {

// The Setup Comm dialog's dial or hang-up run, without the window: status texts and the
// message of an error go to the status callback. Run it on a thread of its own; Stop ends it
// from any other thread.
class TDialTask {
public:
    enum class Mode { Dial, HangUp };
    enum Result { NoResult = 0, Connected = 1, HungUp = 2 };

    // For dialling, link is a new serial link built from the saved settings; for hanging
    // up, the connected link.
    TDialTask(Mode mode, std::unique_ptr<TCommunication> link, QString portName, QString phone,
              TModemStatus status);
    ~TDialTask();

    Result Run();
    void Stop();
    // After a run that connected: the open link, which stays the program's current link.
    std::unique_ptr<TCommunication> TakeLink();

private:
    Mode m_mode;
    std::mutex m_linkMutex;
    std::unique_ptr<TCommunication> m_link;
    QString m_portName;
    QString m_phone;
    TModemStatus m_status;
};

} // namespace sg
