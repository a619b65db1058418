#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sg::bench {

// Reads the arguments after the program name as "--name N" pairs with N a positive integer;
// take() accepts or refuses each pair. False on anything else.
inline bool ParsePositiveOptions(const QStringList &args,
                                 const std::function<bool(const QString &, int)> &take)
{
    for (qsizetype i = 1; i < args.size(); i += 2) {
        bool ok = false;
        const int value = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
        if (!ok || value <= 0 || !take(args[i], value))
            return false;
    }
    return true;
}

// The link level of a "--level" value: 3 and 1 as given, anything else level 0.
inline int LevelOption(int value)
{
    return value == 3 || value == 1 ? value : 0;
}

} // namespace sg::bench
