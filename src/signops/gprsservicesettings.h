#pragma once

namespace sg {

class TSettingsStore;

// The GPRS service's saved settings (main key): the TCP port it listens on and whether it
// starts with the program.
struct TGprsServiceSettings {
    static constexpr int kDefaultServicePort = 5010;

    int ServicePort = kDefaultServicePort;
    bool AutoStart = false;

    static TGprsServiceSettings Load(const TSettingsStore &store);
    void Save(TSettingsStore &store) const;
};

} // namespace sg
