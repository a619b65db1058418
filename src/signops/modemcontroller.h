#pragma once

#include "link/linktimings.h"
#include "signops/modemdialer.h"

#include <QObject>

#include <memory>

namespace sg {

class TDialJob;
class TJobThread;
class TSettingsStore;

// The modem dialler of the Setup Comm dialog: runs a TDialJob on a thread of its own and
// hands its status texts and its end to the dialog on this object's thread.
class TModemController : public QObject, public TModemDialer {
    Q_OBJECT
public:
    explicit TModemController(TSettingsStore &store, TLinkTimings timings = {},
                              QObject *parent = nullptr);
    // Stops a run in progress and waits for its thread.
    ~TModemController() override;

    bool ModemConnected() const override;
    // Ignored while a run is in progress.
    void Start(TMode mode, const QString &phone, TCallbacks callbacks) override;
    void Stop() override;
    void SetLinkAddress(int address, int group) override;

    bool Running() const { return m_job != nullptr; }

private:
    class THost;

    void Finish();

    TSettingsStore &m_store;
    TLinkTimings m_timings;
    TCallbacks m_callbacks;
    std::unique_ptr<TDialJob> m_job;
    std::unique_ptr<THost> m_host;
    std::unique_ptr<TJobThread> m_thread;
};

} // namespace sg
