#pragma once

#include <QString>

namespace sg {

class TConfigIni;

// Who the program is set up for; later levels see more of the sign menu.
enum class EProductTarget { EndUser = 0, Dealer = 1, Manufacturer = 2 };

// "manufacturer" or "dealer" after trimming, in any case; anything else is the end user.
EProductTarget productTargetOf(const QString &name);
// config.ini "Settings" "ProductTarget" (default "end user"), read afresh at each call.
EProductTarget ProductTarget(const TConfigIni &config);
bool writeProductTarget(const TConfigIni &config, const QString &name);

} // namespace sg
