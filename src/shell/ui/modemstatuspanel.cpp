/*
 * Formats a call and the time the caller passes into a sunken label's text, keeping neither for
 * later.
 */
#include "shell/ui/modemstatuspanel.h"

namespace sg {

TModemStatusPanel::TModemStatusPanel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("pnModemStatus"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
}

void TModemStatusPanel::showStatus(const TModemCall &status, const QDateTime &now)
{
    setText(modemStatusText(status, now));
}

} // namespace sg
