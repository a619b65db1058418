#pragma once

#include "signops/signfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace sg {

// One row of the Sign File Manager's list: the three column texts.
struct TFileRow {
    QString Name;
    QString Modified;
    QString Size;

    friend bool operator==(const TFileRow &, const TFileRow &) = default;
};

// What a rename typed into the list leads to.
struct TRenameDecision {
    enum class TAction { Nothing, Refuse, Run };
    TAction Action = TAction::Nothing;
    // Refuse: the message, shown titled "Error"; the row keeps its old name.
    QString Message;
    QString OldName;
    QString NewName;
};

// The Sign File Manager without its widgets: the rows and status line, the Add and Rename
// checks, and which buttons the selection enables.
class TFileManagerModel {
public:
    // Refresh starts: no rows, no status line, no selection.
    void Clear();
    // The directory of VAV 3.x once the listing job has ended. Times with seconds, plain
    // sizes; the totals line only when there are files.
    void SetDirectory(const TSGFileList &files, uint32_t totalBytes, uint32_t freeBytes);
    // A record of VAV 1.x or 2.x, shown as it arrives: minutes only, sizes grouped by ",".
    void AppendOldRecord(const TSGFile &file);
    void SetOldTotals(uint32_t totalBytes, uint32_t freeBytes);

    const QList<TFileRow> &Rows() const { return m_rows; }
    const QString &StatusLine() const { return m_statusLine; }

    void SetSelection(QList<int> rows);
    QStringList SelectedNames() const;
    bool RemoveEnabled() const { return !m_selection.isEmpty(); }
    bool ReadEnabled() const { return !m_selection.isEmpty(); }

    // Add: the message to show (titled "Error") for the first chosen file whose name cannot
    // go to the sign, or none when all may be uploaded.
    static std::optional<QString> CheckAddPaths(const QStringList &paths);

    // The row's name edited to newName.
    TRenameDecision DecideRename(int row, const QString &newName) const;
    // The rename job has ended: the row takes the new name when the sign reported success
    // (renameResult 0); otherwise it keeps the old one.
    void FinishRename(int row, const QString &newName, int32_t renameResult);

private:
    QList<TFileRow> m_rows;
    QString m_statusLine;
    QList<int> m_selection;
};

// "Total %d bytes (%d bytes free)"
QString TotalsLine(uint32_t totalBytes, uint32_t freeBytes);
// 1234567 -> "1,234,567"
QString GroupedNumber(uint32_t value);

} // namespace sg
