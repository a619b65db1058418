#pragma once

#include <QString>

namespace sg {

// The program's document types on the desktop, for the current user only: a .desktop entry,
// a shared-mime-info package that knows the documents by their magic (".rdf" also names
// RDF/XML files, which must keep their own type), icons, and the default application for
// each type where the user has none yet.
inline constexpr const char *kDesktopId = "orvane-sgcenter.desktop";
inline constexpr const char *kRichTextType = "application/x-sg-richtext";
inline constexpr const char *kScheduleType = "application/x-sg-runningdescript";

// Writes every file (replacing our own earlier ones); an existing default application
// of a type is kept. Returns false with a message on failure.
bool registerFileTypes(const QString &programPath, QString *error);
// Removes only what registerFileTypes wrote; a default application is removed only when
// it is this program.
bool unregisterFileTypes(QString *error);

} // namespace sg
