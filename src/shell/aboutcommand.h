#pragma once

#include <QString>

namespace sg {

class TConfigIni;
class TSettingsStore;

// What a command typed into the About box does.
struct TAboutCommand {
    enum class EAction { None, RevealItems, CoverExtras, SetProductTarget };
    EAction action = EAction::None;
    QString productTarget;
};

// The command is trimmed and compared in lower case: "reveal items", "cover extras", or the
// target command word followed by "manufacturer", "dealer" or "end user".
TAboutCommand parseAboutCommand(const QString &command, const QString &targetWord);
// Carries the command out; true when it changed the product target.
bool applyAboutCommand(const TAboutCommand &command, TSettingsStore &store,
                       const TConfigIni &config);

} // namespace sg
