/*
 * Holds the dialog's state as editable texts and converts it from and to settings. Show fills
 * Fields, the Leave methods and AddressTyped rewrite them during editing, and CheckOk applies the
 * leaving rules again before it tests what OK needs. ToSettings puts a default in place of a
 * number out of bounds, so without CheckOk first a bad address or group is replaced rather than
 * reported. Page and Enables are worked out on each call from the fields and the modem and dial
 * states.
 */
#include "signops/setupcomm.h"

#include "signops/addressbook.h"
#include "signops/numbertext.h"
#include "signops/porttext.h"

namespace sg {
namespace {

const QString kJtag = QStringLiteral("JTAG");
const QString kTcpip = QStringLiteral("TCPIP");
const QString kGprs = QStringLiteral("GPRS");

bool IsPortKeyword(const QString &text, const QString &keyword)
{
    return text.trimmed().compare(keyword, Qt::CaseInsensitive) == 0;
}

// The text's number when it reads as one within bounds, else fallback.
int NumberOr(const QString &text, int min, int max, int fallback)
{
    // The callers pass a min of 0 or 1, so the negative result for unusable text takes the
    // fallback, and so does 0 where min is 1.
    const int value = BoundedNumber(text, max);
    return value >= min ? value : fallback;
}

void ReplaceUnreadable(QString &text, const QString &fallback)
{
    bool ok = false;
    // Only whether the text parses matters here: an address of "999" stays as typed, and CheckOk
    // refuses it later.
    text.trimmed().toInt(&ok);
    if (!ok)
        text = fallback;
}

} // namespace

QStringList TSetupCommModel::ProtocolItems()
{
    return {QStringLiteral("VAV 3.x"), QStringLiteral("VAV 2.x"), QStringLiteral("VAV 1.x")};
}

int TSetupCommModel::LevelOfItem(int index)
{
    // The indexes follow the order of ProtocolItems, so both must change together. Any other
    // index, such as -1 for no selection, means level 3.
    switch (index) {
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return 3;
    }
}

int TSetupCommModel::ItemOfLevel(int level)
{
    // The inverse of LevelOfItem for levels 3, 1 and 0. Another level, such as 2, shows as the
    // first item and would then be saved as 3.
    switch (level) {
    case 1:
        return 1;
    case 0:
        return 2;
    default:
        return 0;
    }
}

QStringList TSetupCommModel::BaudRates()
{
    return {QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
            QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
}

QStringList TSetupCommModel::PortChoices(const QStringList &serialPorts)
{
    QStringList choices = serialPorts;
    choices << kTcpip << kGprs;
    choices.removeDuplicates();
    choices.sort(Qt::CaseInsensitive);
    return choices;
}

bool TSetupCommModel::AcceptsPhoneChar(QChar c)
{
    // Everything up to the space passes, so control characters such as backspace still reach the
    // field.
    return c <= u' ' || (c >= u'0' && c <= u'9') || c == u',';
}

void TSetupCommModel::Show(const TCommSettings &settings)
{
    // Starting from fresh defaults keeps texts of an earlier showing from surviving.
    Fields = TSetupCommFields();
    Fields.ProtocolIndex = ItemOfLevel(settings.EffectiveProtocol());
    // A group that has gone shows as empty, which Enables and CheckOk take as no group chosen.
    Fields.TargetSigns =
        m_book.GroupExists(settings.TargetGroup) ? settings.TargetGroup : QString();
    Fields.Address = QString::number(settings.SignAddress);
    Fields.Group = QString::number(settings.SignGroup);
    Fields.Port = settings.ComPort;
    Fields.BaudRate = QString::number(settings.BaudRate);
    Fields.Phone = settings.Phone;
    Fields.PhoneList = settings.PhoneList;
    Fields.RemoteHost = settings.RemoteHost;
    Fields.RemotePort = QString::number(settings.RemotePort);
    Fields.GPRSClient = settings.GPRSClient;
}

QStringList TSetupCommModel::TargetChoices() const
{
    return m_book.GetGroupNames();
}

void TSetupCommModel::LeavePort()
{
    // The keywords must be tried before NormalizeComPort, which would turn "TCPIP" into "COM1". A
    // match is also respelled, so " tcpip " becomes "TCPIP".
    for (const QString &keyword : {kJtag, kTcpip, kGprs}) {
        if (IsPortKeyword(Fields.Port, keyword)) {
            Fields.Port = keyword;
            return;
        }
    }
    Fields.Port = NormalizeComPort(Fields.Port);
}

void TSetupCommModel::LeaveBaudRate()
{
    ReplaceUnreadable(Fields.BaudRate, QStringLiteral("9600"));
}
void TSetupCommModel::LeaveAddress()
{
    ReplaceUnreadable(Fields.Address, QStringLiteral("1"));
}
void TSetupCommModel::LeaveGroup()
{
    ReplaceUnreadable(Fields.Group, QStringLiteral("0"));
}

void TSetupCommModel::AddressTyped()
{
    // Text that is no number up to 255 changes nothing, so the connection fields stay as they are.
    const int address = BoundedNumber(Fields.Address, 255);
    if (address < 0)
        return;
    const std::optional<TCommSign> sign = m_book.FindByAddress(address);
    if (!sign)
        return;
    // Only the fields of the sign's own kind of connection are overwritten; the others keep their
    // texts.
    switch (TAddressBook::PageOf(sign->Interface)) {
    case TParameterPage::Com:
        Fields.Port = sign->Parameter1;
        Fields.BaudRate = sign->Parameter2;
        Fields.Phone = sign->Parameter3;
        break;
    case TParameterPage::Tcpip:
        Fields.RemoteHost = sign->Parameter1;
        Fields.RemotePort = sign->Parameter2;
        break;
    case TParameterPage::Gprs:
        // The first parameter wins, and the second serves only when the first is empty.
        Fields.GPRSClient = sign->Parameter1.isEmpty() ? sign->Parameter2 : sign->Parameter1;
        break;
    }
}

void TSetupCommModel::RemovePhone(const QString &phone)
{
    Fields.PhoneList.removeAll(phone);
}

TSetupCommPage TSetupCommModel::Page() const
{
    if (IsPortKeyword(Fields.Port, kJtag))
        return TSetupCommPage::Jtag;
    if (IsPortKeyword(Fields.Port, kTcpip))
        return TSetupCommPage::Tcpip;
    if (IsPortKeyword(Fields.Port, kGprs))
        return TSetupCommPage::Gprs;
    return TSetupCommPage::Default;
}

TSetupCommEnables TSetupCommModel::Enables() const
{
    TSetupCommEnables e;
    // The group is tested before the modem, so with a group chosen the modem branch is not
    // reached.
    if (!Fields.TargetSigns.isEmpty()) {
        e.Port = e.Address = e.Group = e.BaudRate = e.Phone = false;
        e.RemoteHost = e.RemotePort = e.Dial = e.HangUp = false;
    } else if (m_modemConnected) {
        e.Protocol = e.TargetSigns = e.Port = e.Address = e.Group = e.BaudRate = e.Phone = false;
        e.RemoteHost = e.RemotePort = e.Dial = false;
        e.HangUp = true;
    }
    // Applied last, on top of either case above. It only switches controls off, except HangUp,
    // which it sets both ways: a running dial enables it even with a group chosen.
    if (m_dialState != TDialState::Idle) {
        e.Protocol = e.TargetSigns = e.Port = e.BaudRate = e.Phone = e.Dial = false;
        // Hang-up stops a running dial; a hang-up itself can only be cancelled.
        e.HangUp = m_dialState == TDialState::Dialling;
    }
    return e;
}

std::optional<TSetupCommRefusal> TSetupCommModel::CheckOk()
{
    // The leaving rules come first because OK may be pressed while a field is still being edited.
    // An empty address thus becomes "1" instead of being refused. After that the first failing
    // check decides which control is reported.
    LeavePort();
    LeaveBaudRate();
    LeaveAddress();
    LeaveGroup();
    using F = TSetupCommRefusal::TField;
    if (!Fields.TargetSigns.isEmpty() && !m_book.GroupExists(Fields.TargetSigns))
        return TSetupCommRefusal{
            F::TargetSigns,
            QStringLiteral("Target signs \"%1\" does not exist.").arg(Fields.TargetSigns)};
    if (BoundedNumber(Fields.Address, 255) < 0)
        return TSetupCommRefusal{F::Address,
                                 QStringLiteral("Sign Address must be a number from 0 to 255.")};
    if (BoundedNumber(Fields.Group, 255) < 0)
        return TSetupCommRefusal{F::Group,
                                 QStringLiteral("Sign Group must be a number from 0 to 255.")};
    // Host and port matter only for TCP/IP; with COM1 chosen, an empty host does not hold up OK.
    if (Page() == TSetupCommPage::Tcpip) {
        if (Fields.RemoteHost.trimmed().isEmpty())
            return TSetupCommRefusal{F::RemoteHost,
                                     QStringLiteral("Remote Host should not be empty.")};
        if (BoundedNumber(Fields.RemotePort, 65535) < 1)
            return TSetupCommRefusal{
                F::RemotePort, QStringLiteral("Remote Port must be a number from 1 to 65535.")};
    }
    return std::nullopt;
}

TCommSettings TSetupCommModel::ToSettings() const
{
    TCommSettings s;
    s.ComPort = Fields.Port;
    // s still has its default values here, so they are the fallbacks: an address of "300" yields
    // the default address.
    s.BaudRate = NumberOr(Fields.BaudRate, 1, 4000000, s.BaudRate);
    s.SignAddress = NumberOr(Fields.Address, 0, 255, s.SignAddress);
    s.SignGroup = NumberOr(Fields.Group, 0, 255, s.SignGroup);
    s.Phone = Fields.Phone.trimmed();
    s.PhoneList = Fields.PhoneList;
    // The phone is already trimmed, so " 123" adds no second entry beside "123".
    if (!s.Phone.isEmpty() && !s.PhoneList.contains(s.Phone))
        s.PhoneList.append(s.Phone);
    s.RemoteHost = Fields.RemoteHost.trimmed();
    s.RemotePort = NumberOr(Fields.RemotePort, 1, 65535, s.RemotePort);
    s.Protocol = LevelOfItem(Fields.ProtocolIndex);
    s.TargetGroup = Fields.TargetSigns;
    s.GPRSClient = Fields.GPRSClient;
    return s;
}

void TSetupCommModel::Save(TSettingsStore &store)
{
    const TCommSettings s = ToSettings();
    // The trimmed phone and the extended list go back into the fields, so the dialog shows what
    // was saved.
    Fields.Phone = s.Phone;
    Fields.PhoneList = s.PhoneList;
    s.Save(store);
}

} // namespace sg
