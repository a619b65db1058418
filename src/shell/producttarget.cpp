/*
 * Maps the product-target word in config.ini to a level and stores a new word there.
 */
#include "shell/producttarget.h"

#include "platform/configini.h"

namespace sg {

EProductTarget productTargetOf(const QString &name)
{
    const QString word = name.trimmed();
    if (word.compare(u"manufacturer", Qt::CaseInsensitive) == 0)
        return EProductTarget::Manufacturer;
    if (word.compare(u"dealer", Qt::CaseInsensitive) == 0)
        return EProductTarget::Dealer;
    // An unknown or misspelt word falls to the lowest level, so it cannot open more of the menu.
    return EProductTarget::EndUser;
}

EProductTarget ProductTarget(const TConfigIni &config)
{
    return productTargetOf(config.readString(
        QStringLiteral("Settings"), QStringLiteral("ProductTarget"), QStringLiteral("end user")));
}

// The name is stored as given; productTargetOf does the trimming and matching when it is read
// back.
bool writeProductTarget(const TConfigIni &config, const QString &name)
{
    return config.writeString(QStringLiteral("Settings"), QStringLiteral("ProductTarget"), name);
}

} // namespace sg
