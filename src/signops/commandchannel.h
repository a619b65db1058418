#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace sg {

// Names that do not name stored files but the sign's command channels of VAV 3.x.
inline const QString kCommandChannel = QStringLiteral("$CMD$");
inline const QString kConfigChannel = QStringLiteral("$CFG$");
inline const QString kDirectoryChannel = QStringLiteral("$ROOT$");
inline const QString kLastErrorChannel = QStringLiteral("$ERROR$");

// Transfers of names beginning with "$" report no status.
bool IsCommandChannel(const QString &name);

// "rename <old> <new>" for "$CMD$". Names that CheckSignFileName refuses raise sg::Exception.
QByteArray RenameCommandText(const QString &oldName, const QString &newName);
// "remove " and every name followed by a space, for "$CMD$"; names are checked as above.
QByteArray RemoveCommandText(const QStringList &names);

// The first 4 bytes of "$ERROR$" as the result of the last command (0 = success); fewer raise
// sg::Exception "failed to get last error code.".
int32_t DecodeLastErrorCode(QByteArrayView data);

} // namespace sg
