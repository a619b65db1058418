#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace sg {

inline constexpr int kMaxSignNameLength = 12;
// The attribute of the firmware image, the sign fonts and the font list.
inline constexpr uint8_t kSystemFileAttr = 32;

// The name as it goes to the sign: lower case unless the record keeps its case.
QString UploadName(const QString &name, bool keepCase);
// 32 for a firmware image (a name ending ".sys", any case), else attr.
uint8_t AttrForName(const QString &name, uint8_t attr);

// "File name "%s" is longer than %d characters." with 12.
QString NameTooLongMessage(const QString &name);

// The 12 name bytes of the wire: the name in the program's code page, NUL-padded, without a
// terminator when it is 12 bytes long. Raises sg::Exception for a name that is longer, holds
// a NUL or is not encodable, since the sign would then address another file.
QByteArray EncodeSignName(const QString &name);

// Refuses (sg::Exception) what may not name an ordinary file on the sign: an empty name, one
// that EncodeSignName refuses, control characters, and spaces or "$", which would split the
// command texts of "$CMD$" or address a command channel.
void CheckSignFileName(const QString &name);

// A name to fetch into a local folder: CheckSignFileName, and a plain file name here too
// (no "/" or "\", not "." or ".."), so that it cannot lead out of the folder.
void CheckDownloadName(const QString &name);

// A name that came from the sign, reduced to a plain file name for this computer: whatever
// follows its last "/" or "\". Raises sg::Exception when nothing usable is left ("", ".", "..").
QString LocalFileName(const QString &signName);
// folder + "/" + LocalFileName(signName)
QString LocalFilePath(const QString &folder, const QString &signName);

} // namespace sg
