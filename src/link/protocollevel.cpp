/*
 * Chooses the protocol level a link starts with, falling back to 3 when the settings give no
 * usable one.
 */
#include "link/protocollevel.h"

#include "base/version.h"
#include "platform/settingsstore.h"

namespace sg {

int NormalProtocolLevel(int level)
{
    return level == 0 || level == 1 ? level : 3;
}

int StoredProtocolLevel(const TSettingsStore &settings)
{
    bool ok = false;
    const qlonglong version =
        settings.value(kMainKey, QStringLiteral("SoftwareVersion"), QVariant()).toLongLong(&ok);
    // An empty QVariant fails the conversion, so a missing version also gives 3.
    if (!ok || uint32_t(version) != VersionNumber())
        return 3;
    return NormalProtocolLevel(settings.intValue(kMainKey, QStringLiteral("Protocol"), 3));
}

} // namespace sg
