/*
 * Loads and saves the communication settings and derives from them the protocol level, the target
 * group and the duplex mode. Values read from the store are checked on loading or, for the
 * protocol and the target group, only when they are used. The overloads without a store work on
 * the shared instance.
 */
#include "signops/commsettings.h"

#include "base/version.h"
#include "platform/settingsstore.h"
#include "signops/addressbook.h"
#include "signops/commsign.h"

#include <QRegularExpression>

namespace sg {
namespace {

// A value out of range is replaced by the fallback, not moved to the nearest limit: a baud rate of
// 5000000 gives the default, not 4000000.
int BoundedInt(const TSettingsStore &store, const QString &key, int min, int max, int fallback)
{
    const int value = store.intValue(kMainKey, key, fallback);
    return value >= min && value <= max ? value : fallback;
}

} // namespace

TCommSettings TCommSettings::Load(const TSettingsStore &store)
{
    // The fresh object supplies the defaults: each member's initial value serves as the fallback
    // for its own key.
    TCommSettings s;
    s.ComPort = store.text(kMainKey, QStringLiteral("ComPort"), s.ComPort);
    s.BaudRate = BoundedInt(store, QStringLiteral("BaudRate"), 1, 4000000, s.BaudRate);
    s.SignAddress = BoundedInt(store, QStringLiteral("SignAddress"), 0, 255, s.SignAddress);
    s.SignGroup = BoundedInt(store, QStringLiteral("SignGroup"), 0, 255, s.SignGroup);
    s.Phone = store.text(kMainKey, QStringLiteral("Phone"), s.Phone);
    // The list is kept as one text with a number per line. Splitting on runs of CR or LF accepts
    // either line ending, and blank lines vanish.
    s.PhoneList = store.text(kMainKey, QStringLiteral("PhoneList"), QString())
                      .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    s.RemoteHost = store.text(kMainKey, QStringLiteral("RemoteHost"), s.RemoteHost);
    s.RemotePort = BoundedInt(store, QStringLiteral("RemotePort"), 1, 65535, s.RemotePort);
    // Not limited here, because EffectiveProtocol turns every value other than 0 and 1 into 3.
    s.Protocol = store.intValue(kMainKey, QStringLiteral("Protocol"), s.Protocol);
    bool ok = false;
    // Read as unsigned through text, so numbers above 2147483647 survive. A missing or unreadable
    // value leaves the default in place.
    const uint version =
        store.value(kMainKey, QStringLiteral("SoftwareVersion"), QVariant()).toString().toUInt(&ok);
    if (ok)
        s.SoftwareVersion = version;
    s.TargetGroup = store.text(kMainKey, QStringLiteral("TargetGroup"), s.TargetGroup);
    s.HalfDuplex = store.boolValue(kMainKey, QStringLiteral("HalfDuplex"), s.HalfDuplex);
    s.GPRSClient = store.text(kMainKey, QStringLiteral("GPRSClient"), s.GPRSClient);
    return s;
}

TCommSettings TCommSettings::Load()
{
    return Load(TSettingsStore::instance());
}

void TCommSettings::Save(TSettingsStore &store) const
{
    store.setValue(kMainKey, QStringLiteral("ComPort"), ComPort);
    store.setValue(kMainKey, QStringLiteral("BaudRate"), BaudRate);
    store.setValue(kMainKey, QStringLiteral("SignAddress"), SignAddress);
    store.setValue(kMainKey, QStringLiteral("SignGroup"), SignGroup);
    store.setValue(kMainKey, QStringLiteral("Phone"), Phone);
    store.setValue(kMainKey, QStringLiteral("PhoneList"), PhoneList.join(u'\n'));
    store.setValue(kMainKey, QStringLiteral("RemoteHost"), RemoteHost);
    store.setValue(kMainKey, QStringLiteral("RemotePort"), RemotePort);
    store.setValue(kMainKey, QStringLiteral("Protocol"), Protocol);
    // Stores the running program's version, not the member, so that a later Load can tell whether
    // the same version wrote the protocol.
    store.setValue(kMainKey, QStringLiteral("SoftwareVersion"), uint(VersionNumber()));
    store.setValue(kMainKey, QStringLiteral("TargetGroup"), TargetGroup);
    store.setValue(kMainKey, QStringLiteral("GPRSClient"), GPRSClient);
    store.sync();
}

void TCommSettings::Save() const
{
    Save(TSettingsStore::instance());
}

// The stored level counts only if this program version saved it. With a matching version 0 and 1
// are kept and 2 becomes 3; with another version even 0 becomes 3.
int TCommSettings::EffectiveProtocol() const
{
    if (SoftwareVersion != VersionNumber())
        return 3;
    return (Protocol == 0 || Protocol == 1) ? Protocol : 3;
}

// The stored group may have left the book since it was saved; an empty text then stands for no
// group.
QString GetTargetGroup(const TCommSettings &settings, const TAddressBook &book)
{
    return book.GroupExists(settings.TargetGroup) ? settings.TargetGroup : QString();
}

bool IsBroadcastAddress(const TCommSettings &settings)
{
    return settings.SignAddress == 0;
}

// Levels up to 3 are half duplex whatever the other arguments say. Above that a given sign decides
// by its interface, and the setting matters only when sign is null.
bool DecideHalfDuplex(int protocol, const TCommSign *sign, bool halfDuplexSetting)
{
    if (protocol <= 3)
        return true;
    return sign ? sign->Interface == u"RS485" : halfDuplexSetting;
}

} // namespace sg
