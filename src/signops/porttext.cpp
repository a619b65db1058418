/*
 * Normalizes typed port text, and judges a stored text usable when normalizing would change
 * nothing but case and outer spaces.
 */
#include "signops/porttext.h"

namespace sg {

QString NormalizeComPort(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'/'))
        return trimmed;
    QString rest = trimmed.toUpper();
    if (rest.startsWith(u"COM"))
        rest.remove(0, 3);
    bool ok = false;
    // "COM1234" is cut to "123" and gives COM123.
    const int number = rest.left(3).trimmed().toInt(&ok);
    return QStringLiteral("COM%1").arg(ok && number >= 1 ? number : 1);
}

bool IsUsableComPort(const QString &text)
{
    const QString trimmed = text.trimmed();
    // "COM0" is refused because it normalizes to COM1.
    return trimmed.startsWith(u'/') ||
           (!trimmed.isEmpty() && NormalizeComPort(trimmed) == trimmed.toUpper());
}

} // namespace sg
