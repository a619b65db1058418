#pragma once

#include "signops/commsettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sg {

class TAddressBook;
class TSettingsStore;

// What the controls of the Setup Comm dialog hold, as texts where the user types.
struct TSetupCommFields {
    int ProtocolIndex = 0;
    QString TargetSigns;
    QString Address = QStringLiteral("1");
    QString Group = QStringLiteral("0");
    QString Port = QStringLiteral("COM1");
    QString BaudRate = QStringLiteral("9600");
    QString Phone;
    QStringList PhoneList;
    QString RemoteHost = TCommSettings::kDefaultRemoteHost;
    QString RemotePort = QStringLiteral("5005");
    QString GPRSClient;
};

enum class TSetupCommPage { Default, Jtag, Tcpip, Gprs };
enum class TDialState { Idle, Dialling, HangingUp };

struct TSetupCommEnables {
    bool Protocol = true;
    bool TargetSigns = true;
    bool Port = true;
    bool Address = true;
    bool Group = true;
    bool BaudRate = true;
    bool Phone = true;
    bool RemoteHost = true;
    bool RemotePort = true;
    bool Dial = true;
    bool HangUp = false;
    // Every protocol level offered runs half duplex: the box is shown checked and disabled.
    bool HalfDuplex = false;

    friend bool operator==(const TSetupCommEnables &, const TSetupCommEnables &) = default;
};

// Why OK was refused, and which control to select and focus.
struct TSetupCommRefusal {
    enum class TField { TargetSigns, Address, Group, RemoteHost, RemotePort };
    TField Field;
    QString Message;
};

// The Setup Comm dialog without its widgets: filling, the rules applied as the user edits,
// which controls are enabled, the OK check and saving.
class TSetupCommModel {
public:
    // "VAV 3.x", "VAV 2.x", "VAV 1.x": protocol levels 3, 1 and 0.
    static QStringList ProtocolItems();
    static int LevelOfItem(int index);
    static int ItemOfLevel(int level);
    static QStringList BaudRates();
    // The machine's serial ports with "TCPIP" and "GPRS", sorted.
    static QStringList PortChoices(const QStringList &serialPorts);
    // Characters above space other than digits and "," are refused.
    static bool AcceptsPhoneChar(QChar c);

    explicit TSetupCommModel(const TAddressBook &book) : m_book(book) {}

    // Defaults, the address book's groups, then the settings (a stored target group only
    // while it still exists; the protocol the link would open with).
    void Show(const TCommSettings &settings);

    TSetupCommFields Fields;
    QStringList TargetChoices() const;

    // Leaving the port field: "JTAG", "TCPIP" and "GPRS" stay, a device path stays as typed,
    // anything else becomes "COM" + a number.
    void LeavePort();
    // Leaving the speed, address and group fields: unreadable text becomes 9600, 1 and 0.
    void LeaveBaudRate();
    void LeaveAddress();
    void LeaveGroup();
    // After the address was typed: a sign the address book knows fills its connection fields.
    void AddressTyped();
    void RemovePhone(const QString &phone);

    void SetModemConnected(bool connected) { m_modemConnected = connected; }
    void SetDialState(TDialState state) { m_dialState = state; }

    TSetupCommPage Page() const;
    bool AddressPanelVisible() const { return Page() != TSetupCommPage::Jtag; }
    TSetupCommEnables Enables() const;

    // Applies the leaving rules, then checks what OK needs; nothing when it may close.
    std::optional<TSetupCommRefusal> CheckOk();
    // The settings as the controls hold them (the phone joins the phone list when new).
    TCommSettings ToSettings() const;
    void Save(TSettingsStore &store);

private:
    const TAddressBook &m_book;
    bool m_modemConnected = false;
    TDialState m_dialState = TDialState::Idle;
};

} // namespace sg
