#pragma once

#include "signops/commsign.h"

#include <QStringList>

#include <optional>

namespace sg {

// The parameter page of the edit area, chosen by the interface.
enum class TParameterPage { Com, Tcpip, Gprs };

enum class TAddressSortColumn { Address, Group };

// The address book as the window shows and edits it: the rows in list order, the group list
// and the editing rules of the New / Edit / Save / Delete buttons.
class TAddressBook {
public:
    // Replaces the rows; the group list becomes their distinct non-empty groups in order of
    // first appearance.
    void SetRows(TCommSignList rows);
    const TCommSignList &Rows() const { return m_rows; }
    const QStringList &Groups() const { return m_groups; }

    // "", "All", then the groups; just the groups when the book is empty.
    QStringList GetGroupNames() const;
    bool GroupExists(const QString &name) const;
    // The entries of a group ("All": every entry) in row order, except that a "MODEM" entry
    // goes right after the run of MODEM entries with its phone number already taken, so that
    // the signs behind one phone line are visited one after the other.
    TCommSignList GetSigns(const QString &group) const;
    // The first entry whose address, read as a number, equals address.
    std::optional<TCommSign> FindByAddress(int address) const;

    // A click on a column header: the first click sorts descending, every further click
    // (counted over both columns) the other way.
    void SortByColumn(TAddressSortColumn column);
    void ResetSortState() { m_sortClicks = 0; }
    bool SortDescending() const { return m_sortClicks % 2 == 1; }

    // What is written when the window closes: the rows sorted by phone number (Parameter3),
    // then GetSigns("All").
    TCommSignList SignsForSaving();

    void BeginNew();
    void BeginEdit(int row);
    // The Save button: checks the fields, then replaces the edited row or appends a new one.
    // Returns its row; a refused entry raises sg::Exception with the message to show.
    int SaveEntry(const TCommSign &fields);
    void Delete(int row);

    static TParameterPage PageOf(const QString &interface);
    // The labels of Parameter1..3 on the page of an interface (empty where not shown).
    static QStringList ParameterLabels(const QString &interface);

private:
    enum class TEditMode { None, New, Edit };

    void CheckRequiredFields(const TCommSign &s) const;
    void CheckNumbers(const TCommSign &s) const;
    void CheckDuplicates(const TCommSign &s) const;
    void AddGroup(const QString &group);
    void DropGroupIfUnused(const QString &group);

    TCommSignList m_rows;
    QStringList m_groups;
    int m_sortClicks = 0;
    TEditMode m_mode = TEditMode::None;
    int m_editRow = -1;
    TCommSign m_original;
};

} // namespace sg
