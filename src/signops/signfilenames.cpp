/*
 * Decides which names may pass between the computer and the sign, and in what form. A name bound
 * for the sign goes through EncodeSignName, which yields its fixed-width bytes or throws;
 * CheckSignFileName adds the rules for ordinary files and CheckDownloadName those of a local
 * folder. A name coming back is cut to a plain file name before a path is built from it.
 */
#include "signops/signfilenames.h"

#include "base/codepage.h"
#include "base/errors.h"

#include <QDir>

#include <algorithm>

namespace sg {
namespace {

QString UnusableNameMessage(const QString &name)
{
    return QStringLiteral("File name \"%1\" cannot be used on the sign.").arg(name);
}

QString LocalNameMessage(const QString &name)
{
    return QStringLiteral("File name \"%1\" cannot be used on this computer.").arg(name);
}

bool HasControlCharacter(const QString &name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; });
}

} // namespace

QString UploadName(const QString &name, bool keepCase)
{
    return keepCase ? name : name.toLower();
}

uint8_t AttrForName(const QString &name, uint8_t attr)
{
    return name.endsWith(QLatin1String(".sys"), Qt::CaseInsensitive) ? kSystemFileAttr : attr;
}

QString NameTooLongMessage(const QString &name)
{
    return QStringLiteral("File name \"%1\" is longer than %2 characters.")
        .arg(name)
        .arg(kMaxSignNameLength);
}

QByteArray EncodeSignName(const QString &name)
{
    // The limit counts encoded bytes, not characters. The 8-byte "logo.emb" gets 4 NULs, a 12-byte
    // name none.
    const QByteArray bytes = TCodePage::encode(name);
    if (bytes.size() > kMaxSignNameLength)
        throw Exception(NameTooLongMessage(name));
    // Decoding the bytes again shows whether the code page lost or replaced a character.
    if (name.contains(QChar(0)) || TCodePage::decode(bytes) != name)
        throw Exception(UnusableNameMessage(name));
    return bytes + QByteArray(kMaxSignNameLength - bytes.size(), '\0');
}

void CheckSignFileName(const QString &name)
{
    // Called for its exceptions alone; the bytes are dropped.
    EncodeSignName(name);
    if (name.isEmpty() || HasControlCharacter(name) || name.contains(u' ') || name.contains(u'$'))
        throw Exception(UnusableNameMessage(name));
}

QString LocalFileName(const QString &signName)
{
    // lastIndexOf gives -1 for an absent separator, so a plain name is kept whole from index 0;
    // "a/b\c.emb" has cut 3 and leaves "c.emb".
    const qsizetype cut = std::max(signName.lastIndexOf(u'/'), signName.lastIndexOf(u'\\'));
    const QString plain = signName.mid(cut + 1);
    if (plain.isEmpty() || plain == u"." || plain == u"..")
        throw Exception(LocalNameMessage(signName));
    return plain;
}

void CheckDownloadName(const QString &name)
{
    CheckSignFileName(name);
    if (LocalFileName(name) != name)
        throw Exception(LocalNameMessage(name));
}

QString LocalFilePath(const QString &folder, const QString &signName)
{
    return QDir(folder).filePath(LocalFileName(signName));
}

} // namespace sg
