/*
 * Turns a port name into a device path, with the user's own mapping taking precedence over the
 * numbered default.
 */
#include "platform/portname.h"

#include "platform/settingsstore.h"

#include <QRegularExpression>

namespace sg {

QString DevicePathForPort(const QString &portName, const TSettingsStore &settings)
{
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    static const QRegularExpression comPort(QStringLiteral("^COM([0-9]{1,3})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = comPort.match(portName);
    if (!match.hasMatch())
        return {};
    const int number = match.captured(1).toInt();
    if (number < 1)
        return {};
    // Built from the number, not from the typed text, so "com03" looks up COM3.
    const QString key = QStringLiteral("COM%1").arg(number);
    const QString mapped = settings.text(QStringLiteral("Ports"), key, QString());
    // A mapping that is not an absolute path gives no device; it does not fall back to the
    // numbered one.
    if (!mapped.isEmpty())
        return mapped.startsWith(QLatin1Char('/')) ? mapped : QString();
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

} // namespace sg
