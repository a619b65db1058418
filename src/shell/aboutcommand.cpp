/*
 * Turns a typed phrase into an action value and then carries that value out, so parsing itself
 * changes no settings. parseAboutCommand falls back to None for whatever it does not recognise,
 * and applyAboutCommand does nothing for None.
 */
#include "shell/aboutcommand.h"

#include "shell/producttarget.h"
#include "shell/shellsettings.h"

namespace sg {

TAboutCommand parseAboutCommand(const QString &command, const QString &targetWord)
{
    const QString text = command.trimmed().toLower();
    TAboutCommand result;
    if (text == u"reveal items") {
        result.action = TAboutCommand::EAction::RevealItems;
    } else if (text == u"cover extras") {
        result.action = TAboutCommand::EAction::CoverExtras;
    } else if (!targetWord.isEmpty() && text.startsWith(targetWord + QLatin1Char(' '))) {
        // The text is already in lower case, so targetWord must be too for the prefix to match.
        // With targetWord "set", the command "Set  Dealer" leaves "  dealer" after mid(3), which
        // trims to "dealer".
        const QString target = text.mid(targetWord.size()).trimmed();
        if (target == u"manufacturer" || target == u"dealer" || target == u"end user") {
            result.action = TAboutCommand::EAction::SetProductTarget;
            result.productTarget = target;
        }
    }
    return result;
}

bool applyAboutCommand(const TAboutCommand &command, TSettingsStore &store,
                       const TConfigIni &config)
{
    switch (command.action) {
    case TAboutCommand::EAction::RevealItems:
        setShowHiddens(store, true);
        return false;
    case TAboutCommand::EAction::CoverExtras:
        setShowHiddens(store, false);
        return false;
    case TAboutCommand::EAction::SetProductTarget:
        return writeProductTarget(config, command.productTarget);
    case TAboutCommand::EAction::None:
        return false;
    }
    return false;
}

} // namespace sg
