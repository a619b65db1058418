/*
 * Turns the dotted file version into one number; text without exactly four decimal fields yields
 * just the base value.
 */
#include "base/version.h"

#include <QStringList>

namespace sg {

QString fileVersion() { return QStringLiteral(SG_FILE_VERSION); }

uint32_t versionNumberOf(const QString &text)
{
    constexpr uint32_t base = 0x01000001u;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return base;
    uint32_t fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint decimal = parts[i].toUInt(&ok);
        if (!ok)
            return base;
        // The decimal digits are read again as hexadecimal: 10 becomes 0x10.
        fields[i] = QString::number(decimal).toUInt(&ok, 16);
        if (!ok)
            return base;
    }
    return (fields[0] << 24) | (fields[1] << 16) | fields[3] | base;
}

uint32_t VersionNumber() { return versionNumberOf(fileVersion()); }

} // namespace sg
