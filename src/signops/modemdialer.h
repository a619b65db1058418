#pragma once

#include <QString>

#include <functional>

namespace sg {

// What the Setup Comm dialog needs of the modem: whether a call is up, and a dial or hang-up
// run on a thread of its own that reports back on the user-interface thread.
class TModemDialer {
public:
    enum class TMode { Dial, HangUp };
    enum class TResult { None, Connected, HungUp };

    struct TCallbacks {
        std::function<void(const QString &text)> Status;
        // Always called once per Start, also after Stop.
        std::function<void(TResult result)> Finished;
    };

    virtual ~TModemDialer() = default;

    virtual bool ModemConnected() const = 0;
    // Dials phone with the link built from the saved settings, or hangs up the current call.
    virtual void Start(TMode mode, const QString &phone, TCallbacks callbacks) = 0;
    // Ends the running dial or hang-up at once.
    virtual void Stop() = 0;
    // While a call is up, the live link talks to this sign from now on.
    virtual void SetLinkAddress(int address, int group) = 0;
};

} // namespace sg
