/*
 * Runs one dial or hang-up on a link it owns and turns a caught error into a status text and
 * NoResult. Run uses the link throughout, so TakeLink belongs after Run has returned.
 */
#include "link/dialtask.h"

#include "base/errors.h"
#include "link/communication.h"

namespace sg {

TDialTask::TDialTask(Mode mode, std::unique_ptr<TCommunication> link, QString portName,
                     QString phone, TModemStatus status)
    : m_mode(mode), m_link(std::move(link)), m_portName(std::move(portName)),
      m_phone(std::move(phone)), m_status(std::move(status))
{
}

TDialTask::~TDialTask() = default;

TDialTask::Result TDialTask::Run()
{
    TModemDialogue dialogue(*m_link, m_portName, TModemDriver::Dialog, m_status);
    try {
        if (m_mode == Mode::HangUp) {
            dialogue.HangUp();
            return HungUp;
        }
        return dialogue.Dial(m_phone) ? Connected : NoResult;
    } catch (const Exception &e) {
        if (m_status)
            m_status(e.message());
        return NoResult;
    }
}

void TDialTask::Stop()
{
    // Shares the mutex with TakeLink: once the link has been handed over, m_link is null and Stop
    // does nothing.
    std::lock_guard lock(m_linkMutex);
    if (m_link)
        m_link->Abort();
}

std::unique_ptr<TCommunication> TDialTask::TakeLink()
{
    std::lock_guard lock(m_linkMutex);
    return std::move(m_link);
}

} // namespace sg
