/*
 * Keeps the sign entries, the list of their groups and the state of one edit. BeginNew or
 * BeginEdit must come before SaveEntry, which checks and normalises the fields before it touches
 * the rows. Operations that replace, reorder or remove rows end the edit, because it refers to its
 * entry by row index. The group list is kept in step with the rows as entries are saved and
 * deleted.
 */
#include "signops/addressbook.h"

#include "base/errors.h"
#include "signops/numbertext.h"
#include "signops/porttext.h"

#include <algorithm>
#include <limits>

namespace sg {
namespace {

constexpr int kMaxAddress = 255;
constexpr int kMaxBaudRate = 4000000;
constexpr int kMaxTcpPort = 65535;

[[noreturn]] void Refuse(const QString &message)
{
    throw Exception(message);
}

QString EmptyFieldMessage(const QString &label)
{
    return QStringLiteral("Field \"%1\" should not be empty!").arg(label);
}

// The upper limit is applied by BoundedNumber; what it returns is compared only with min here.
void RequireNumber(const QString &text, int min, int max, const QString &label)
{
    const int value = BoundedNumber(text, max);
    if (value < min)
        Refuse(QStringLiteral("Field \"%1\" should be a number from %2 to %3!")
                   .arg(label)
                   .arg(min)
                   .arg(max));
}

// Addresses match by value when both texts give a non-negative number. Otherwise the texts must be
// identical, including case.
bool SameAddress(const QString &a, const QString &b)
{
    const int na = BoundedNumber(a, std::numeric_limits<int>::max());
    const int nb = BoundedNumber(b, std::numeric_limits<int>::max());
    return na >= 0 && nb >= 0 ? na == nb : a == b;
}

TCommSign Trimmed(TCommSign s)
{
    for (QString *field : {&s.Address, &s.Name, &s.Location, &s.Group, &s.Interface, &s.Parameter1,
                           &s.Parameter2, &s.Parameter3})
        *field = field->trimmed();
    return s;
}

} // namespace

void TAddressBook::SetRows(TCommSignList rows)
{
    m_rows = std::move(rows);
    m_groups.clear();
    for (const TCommSign &s : m_rows)
        AddGroup(s.Group);
    // An edit in progress would now point at a row of the old list.
    m_mode = TEditMode::None;
}

QStringList TAddressBook::GetGroupNames() const
{
    QStringList names = m_groups;
    if (!m_rows.isEmpty())
        names = QStringList{QString(), kAllGroups} + names;
    return names;
}

// "All" counts as existing as soon as the book has a row; the empty name does not, although
// GetGroupNames lists it.
bool TAddressBook::GroupExists(const QString &name) const
{
    return !name.isEmpty() && GetGroupNames().contains(name);
}

// The match is exact, so an empty group name selects the entries that have no group.
TCommSignList TAddressBook::GetSigns(const QString &group) const
{
    TCommSignList list;
    for (const TCommSign &s : m_rows) {
        if (group != kAllGroups && s.Group != group)
            continue;
        // Entries go to the end unless a MODEM entry with the same phone is already listed. Phones
        // 1, 2, 1 come out as 1, 1, 2: for the third entry the run of phone 1 starts at index 0
        // and ends at index 1, where it is inserted.
        qsizetype at = list.size();
        if (s.IsModem()) {
            const auto samePhone = [&s](const TCommSign &o) {
                return o.IsModem() && o.Parameter3 == s.Parameter3;
            };
            const auto first = std::find_if(list.cbegin(), list.cend(), samePhone);
            if (first != list.cend())
                at = std::find_if_not(first, list.cend(), samePhone) - list.cbegin();
        }
        list.insert(at, s);
    }
    return list;
}

std::optional<TCommSign> TAddressBook::FindByAddress(int address) const
{
    for (const TCommSign &s : m_rows) {
        if (BoundedNumber(s.Address, std::numeric_limits<int>::max()) == address)
            return s;
    }
    return std::nullopt;
}

void TAddressBook::SortByColumn(TAddressSortColumn column)
{
    // Counted before SortDescending is read, so the first click makes the count 1, which is odd
    // and means descending.
    ++m_sortClicks;
    m_mode = TEditMode::None;
    const bool descending = SortDescending();
    const auto ascendingLess = [column, descending](const TCommSign &a, const TCommSign &b) {
        if (column == TAddressSortColumn::Address)
            return CompareNumberTexts(a.Address, b.Address) < 0;
        // Groups sort as text one way and as numbers the other.
        if (descending)
            return a.Group.compare(b.Group, Qt::CaseInsensitive) < 0;
        return CompareNumberTexts(a.Group, b.Group) < 0;
    };
    if (descending) {
        // Swapping the arguments, instead of reversing an ascending result, keeps rows with equal
        // keys in their present order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const TCommSign &a, const TCommSign &b) {
            return ascendingLess(b, a);
        });
    } else {
        std::stable_sort(m_rows.begin(), m_rows.end(), ascendingLess);
    }
}

// This reorders m_rows itself, so row numbers held by a caller no longer fit afterwards. The
// returned list can differ in order from m_rows, since GetSigns also gathers modem entries.
TCommSignList TAddressBook::SignsForSaving()
{
    m_mode = TEditMode::None;
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const TCommSign &a, const TCommSign &b) {
        return CompareNumberTexts(a.Parameter3, b.Parameter3) < 0;
    });
    return GetSigns(kAllGroups);
}

void TAddressBook::BeginNew()
{
    m_mode = TEditMode::New;
    m_editRow = -1;
}

void TAddressBook::BeginEdit(int row)
{
    m_mode = TEditMode::Edit;
    m_editRow = row;
    // value() gives a default entry for a row out of range instead of failing; SaveEntry then
    // refuses to save because it checks m_editRow.
    m_original = m_rows.value(row);
}

// The comparison is case-sensitive, and everything but the two names tested here, including
// "MODEM" and an empty text, lands on the Com page.
TParameterPage TAddressBook::PageOf(const QString &interface)
{
    if (interface == u"TCPIP")
        return TParameterPage::Tcpip;
    if (interface == u"GPRS")
        return TParameterPage::Gprs;
    return TParameterPage::Com;
}

// The list has three items on each page. CheckRequiredFields relies on that and takes an empty
// label to mean that the parameter is not required.
QStringList TAddressBook::ParameterLabels(const QString &interface)
{
    switch (PageOf(interface)) {
    case TParameterPage::Tcpip:
        return {QStringLiteral("Remote Host"), QStringLiteral("Remote Port"), QString()};
    case TParameterPage::Gprs:
        return {QStringLiteral("DTU Name"), QStringLiteral("DTU IP"),
                QStringLiteral("Phone Number")};
    case TParameterPage::Com:
        break;
    }
    return {QStringLiteral("COM Port"), QStringLiteral("Baud Rate"),
            interface == u"MODEM" ? QStringLiteral("Phone Number") : QString()};
}

void TAddressBook::CheckRequiredFields(const TCommSign &s) const
{
    const QStringList labels = ParameterLabels(s.Interface);
    if (s.Address.isEmpty())
        Refuse(EmptyFieldMessage(QStringLiteral("Address")));
    // A GPRS entry needs just one of its three parameters. When all are empty the message names
    // the first label.
    if (PageOf(s.Interface) == TParameterPage::Gprs) {
        if (s.Parameter1.isEmpty() && s.Parameter2.isEmpty() && s.Parameter3.isEmpty())
            Refuse(EmptyFieldMessage(labels[0]));
        return;
    }
    const QString *params[] = {&s.Parameter1, &s.Parameter2, &s.Parameter3};
    for (int i = 0; i < 3; ++i) {
        if (!labels[i].isEmpty() && params[i]->isEmpty())
            Refuse(EmptyFieldMessage(labels[i]));
    }
}

// Expects trimmed fields that have passed CheckRequiredFields. GPRS parameters have no numeric
// check.
void TAddressBook::CheckNumbers(const TCommSign &s) const
{
    RequireNumber(s.Address, 0, kMaxAddress, QStringLiteral("Address"));
    switch (PageOf(s.Interface)) {
    case TParameterPage::Com:
        RequireNumber(s.Parameter2, 1, kMaxBaudRate, QStringLiteral("Baud Rate"));
        break;
    case TParameterPage::Tcpip:
        RequireNumber(s.Parameter2, 1, kMaxTcpPort, QStringLiteral("Remote Port"));
        break;
    case TParameterPage::Gprs:
        break;
    }
}

void TAddressBook::CheckDuplicates(const TCommSign &s) const
{
    if (m_mode == TEditMode::Edit && SameAddress(s.Address, m_original.Address) &&
        s.Group == m_original.Group &&
        (s.Interface != m_original.Interface || s.Parameter1 == m_original.Parameter1))
        return;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const TCommSign &row = m_rows[i];
        // The entry being edited does not clash with its own old values.
        if (m_mode == TEditMode::Edit && i == m_editRow)
            continue;
        if (!SameAddress(row.Address, s.Address) || row.Group != s.Group)
            continue;
        // Address and group together identify a sign, except between two TCPIP entries, where the
        // host also counts. Address 5 in group "A" may exist on two hosts, but a COM entry with 5
        // in "A" clashes with either of them.
        if (s.Interface != u"TCPIP" || row.Interface != u"TCPIP")
            Refuse(QStringLiteral("Sign with this address and group already exists!"));
        if (row.Parameter1.compare(s.Parameter1, Qt::CaseInsensitive) == 0)
            Refuse(QStringLiteral("Sign with this address\u3001group and IP already exists!"));
    }
}

// Every check that can refuse the entry runs before m_rows changes, so a refusal leaves the rows,
// the groups and the edit mode as they were and the user can correct the fields and save again.
// Trimming comes first so that blanks count as empty, and normalising comes before CheckDuplicates
// so that the new values are compared in the form in which they are stored.
int TAddressBook::SaveEntry(const TCommSign &fields)
{
    if (m_mode == TEditMode::None ||
        (m_mode == TEditMode::Edit && (m_editRow < 0 || m_editRow >= m_rows.size())))
        Refuse(QStringLiteral("There is no entry to save."));
    TCommSign s = Trimmed(fields);
    CheckRequiredFields(s);
    CheckNumbers(s);
    // Writing the number back as text drops leading zeros, so an address is stored in one form.
    s.Address = QString::number(BoundedNumber(s.Address, kMaxAddress));
    switch (PageOf(s.Interface)) {
    case TParameterPage::Com:
        s.Parameter1 = NormalizeComPort(s.Parameter1);
        // Only a modem entry shows a phone number on this page; text left from another interface
        // would otherwise be stored unseen.
        if (!s.IsModem())
            s.Parameter3.clear();
        break;
    case TParameterPage::Tcpip:
        s.Parameter1 = s.Parameter1.toUpper();
        s.Parameter3.clear();
        break;
    case TParameterPage::Gprs:
        break;
    }
    CheckDuplicates(s);
    // "All" is the name that selects every entry, so a real group of that name could not be told
    // apart from it.
    if (s.Group == kAllGroups)
        Refuse(QStringLiteral("Please input another group name!"));

    int row;
    if (m_mode == TEditMode::Edit) {
        row = m_editRow;
        // Copied before the row is overwritten. DropGroupIfUnused must run after that, or the old
        // values would still count as a use of the group. If the group did not change it is still
        // in use and keeps its place in the list.
        const QString oldGroup = m_rows[row].Group;
        m_rows[row] = s;
        DropGroupIfUnused(oldGroup);
    } else {
        m_rows.append(s);
        row = int(m_rows.size() - 1);
    }
    AddGroup(s.Group);
    m_mode = TEditMode::None;
    return row;
}

void TAddressBook::Delete(int row)
{
    // A row out of range changes nothing, and an edit in progress goes on.
    if (row < 0 || row >= m_rows.size())
        return;
    // The row has to be gone before the group is tested, for the same reason as in SaveEntry.
    const QString group = m_rows.takeAt(row).Group;
    DropGroupIfUnused(group);
    m_mode = TEditMode::None;
}

// The empty group is not listed. Names are compared with case, so "a" and "A" are two groups.
void TAddressBook::AddGroup(const QString &group)
{
    if (!group.isEmpty() && !m_groups.contains(group))
        m_groups.append(group);
}

void TAddressBook::DropGroupIfUnused(const QString &group)
{
    const bool used = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                  [&group](const TCommSign &s) { return s.Group == group; });
    if (!used)
        m_groups.removeAll(group);
}

} // namespace sg
