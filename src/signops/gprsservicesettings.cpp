/*
 * Loads and saves the service port and auto-start flag, with the struct's own member defaults
 * standing in for absent or out-of-range values.
 */
#include "signops/gprsservicesettings.h"

#include "platform/settingsstore.h"

namespace sg {
namespace {

const QString kServicePortKey = QStringLiteral("GPRSServicePort");
const QString kAutoStartKey = QStringLiteral("GPRSAutoStart");

} // namespace

TGprsServiceSettings TGprsServiceSettings::Load(const TSettingsStore &store)
{
    TGprsServiceSettings s;
    const int port = store.intValue(kMainKey, kServicePortKey, s.ServicePort);
    // A stored 0 or 70000 fails this test, so ServicePort keeps the default 5010.
    if (port >= 1 && port <= 65535)
        s.ServicePort = port;
    s.AutoStart = store.boolValue(kMainKey, kAutoStartKey, s.AutoStart);
    return s;
}

void TGprsServiceSettings::Save(TSettingsStore &store) const
{
    store.setValue(kMainKey, kServicePortKey, ServicePort);
    store.setValue(kMainKey, kAutoStartKey, AutoStart);
    store.sync();
}

} // namespace sg
