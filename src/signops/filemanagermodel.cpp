/*
 * Keeps the rows, status line and selection of the sign's file list and decides what an edit may
 * do. A listing starts with Clear(), then fills the rows either at once through SetDirectory or
 * one by one through AppendOldRecord. DecideRename only judges a new name; the row changes in
 * FinishRename, after the sign has answered.
 */
#include "signops/filemanagermodel.h"

#include "base/errors.h"
#include "signops/signfilenames.h"

#include <QFileInfo>

#include <algorithm>

namespace sg {
namespace {

// Turns the exception of CheckSignFileName into a value, so that callers can return the message.
std::optional<QString> RefusalOf(const QString &name)
{
    try {
        CheckSignFileName(name);
    } catch (const Exception &e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace

QString TotalsLine(uint32_t totalBytes, uint32_t freeBytes)
{
    return QStringLiteral("Total %1 bytes (%2 bytes free)").arg(totalBytes).arg(freeBytes);
}

QString GroupedNumber(uint32_t value)
{
    QString digits = QString::number(value);
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // gets one at 4, then at 1. With three digits i starts at 0 and nothing is inserted.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

void TFileManagerModel::Clear()
{
    m_rows.clear();
    m_statusLine.clear();
    m_selection.clear();
}

void TFileManagerModel::SetDirectory(const TSGFileList &files, uint32_t totalBytes,
                                     uint32_t freeBytes)
{
    // An empty directory leaves the status line as it was. Rows are appended, not replaced, so
    // Clear() has to come first.
    if (files.isEmpty())
        return;
    m_statusLine = TotalsLine(totalBytes, freeBytes);
    for (const TSGFile &f : files)
        m_rows.append({f.Name, f.Time.LongText(), QString::number(f.Size)});
}

void TFileManagerModel::AppendOldRecord(const TSGFile &file)
{
    m_rows.append({file.Name, file.Time.Text(), GroupedNumber(file.Size)});
}

void TFileManagerModel::SetOldTotals(uint32_t totalBytes, uint32_t freeBytes)
{
    m_statusLine = TotalsLine(totalBytes, freeBytes);
}

void TFileManagerModel::SetSelection(QList<int> rows)
{
    // Rows outside the list are dropped here, which lets SelectedNames() index without a check.
    // Clear() empties the rows and the selection together to keep this true.
    rows.removeIf([this](int r) { return r < 0 || r >= m_rows.size(); });
    m_selection = std::move(rows);
}

QStringList TFileManagerModel::SelectedNames() const
{
    QStringList names;
    for (int r : m_selection)
        names.append(m_rows[r].Name);
    return names;
}

std::optional<QString> TFileManagerModel::CheckAddPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (auto refusal = RefusalOf(QFileInfo(path).fileName()))
            return refusal;
    }
    return std::nullopt;
}

TRenameDecision TFileManagerModel::DecideRename(int row, const QString &newName) const
{
    TRenameDecision d;
    // A row outside the list or an unchanged name returns the default action, Nothing.
    if (row < 0 || row >= m_rows.size())
        return d;
    d.OldName = m_rows[row].Name;
    d.NewName = newName;
    if (newName == d.OldName)
        return d;
    // Set ahead of the checks, so each early return below is a refusal; only a name that passes
    // them all reaches Run.
    d.Action = TRenameDecision::TAction::Refuse;
    if (newName.size() > kMaxSignNameLength) {
        d.Message = NameTooLongMessage(newName);
        return d;
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        // The comparison is case-sensitive: "A" and "a" do not clash here.
        if (r != row && m_rows[r].Name == newName) {
            d.Message = QStringLiteral("File \"%1\" already exists.").arg(newName);
            return d;
        }
    }
    if (auto refusal = RefusalOf(newName)) {
        d.Message = *refusal;
        return d;
    }
    d.Action = TRenameDecision::TAction::Run;
    return d;
}

void TFileManagerModel::FinishRename(int row, const QString &newName, int32_t renameResult)
{
    // The row is checked again, as the list may have been refilled while the job ran.
    if (renameResult == 0 && row >= 0 && row < m_rows.size())
        m_rows[row].Name = newName;
}

} // namespace sg
