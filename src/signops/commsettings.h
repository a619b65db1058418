#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace sg {

class TAddressBook;
struct TCommSign;
class TSettingsStore;

// The saved communication settings (main key). Each value that is missing or unreadable
// keeps its default; addresses and groups outside 0..255 and ports outside 1..65535 count as
// unreadable.
struct TCommSettings {
    // The serial-to-Ethernet box's factory address.
    static inline const QString kDefaultRemoteHost = QStringLiteral("192.168.1.100");

    QString ComPort = QStringLiteral("COM1");
    int BaudRate = 9600;
    int SignAddress = 1;
    int SignGroup = 0;
    QString Phone;
    QStringList PhoneList;
    QString RemoteHost = kDefaultRemoteHost;
    int RemotePort = 5005;
    int Protocol = 3;
    std::optional<uint32_t> SoftwareVersion;
    QString TargetGroup;
    bool HalfDuplex = true;
    QString GPRSClient;

    static TCommSettings Load(const TSettingsStore &store);
    static TCommSettings Load();
    // Writes every key, "SoftwareVersion" as the running version. "HalfDuplex" is left as
    // stored: it is chosen only at protocol levels above 3, which the program never offers.
    void Save(TSettingsStore &store) const;
    void Save() const;

    // The level the link opens with: the stored "Protocol" (0, 1 or 3) when the settings were
    // saved by this version of the program, else 3.
    int EffectiveProtocol() const;
};

// "TargetGroup" when the address book has that group, else empty (one sign, the settings').
QString GetTargetGroup(const TCommSettings &settings, const TAddressBook &book);

// Whether the saved sign address is 0, which every sign on the line obeys.
bool IsBroadcastAddress(const TCommSettings &settings);

// Whether file transfers wait for each block's answer: always at protocol level 3 or lower;
// above, for an "RS485" sign, or without a sign as the "HalfDuplex" setting says.
bool DecideHalfDuplex(int protocol, const TCommSign *sign, bool halfDuplexSetting);

} // namespace sg
