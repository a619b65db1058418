/*
 * Builds the command texts for the sign's command channel and decodes its error reply. Each file
 * name is checked before it is encoded, so a refused name throws before a text is returned.
 */
#include "signops/commandchannel.h"

#include "base/bytereader.h"
#include "base/codepage.h"
#include "signops/signfilenames.h"

namespace sg {
namespace {

QByteArray CheckedName(const QString &name)
{
    CheckSignFileName(name);
    return TCodePage::encode(name);
}

} // namespace

bool IsCommandChannel(const QString &name)
{
    return name.startsWith(u'$');
}

QByteArray RenameCommandText(const QString &oldName, const QString &newName)
{
    return "rename " + CheckedName(oldName) + ' ' + CheckedName(newName);
}

QByteArray RemoveCommandText(const QStringList &names)
{
    QByteArray text = "remove ";
    for (const QString &name : names)
        text += CheckedName(name) + ' ';
    // The last name keeps its space too: "a" and "b" give "remove a b ".
    return text;
}

int32_t DecodeLastErrorCode(QByteArrayView data)
{
    return TByteReader(data, QStringLiteral("failed to get last error code.")).i32();
}

} // namespace sg
