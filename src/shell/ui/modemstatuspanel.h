#pragma once

#include "shell/modemstatus.h"

#include <QLabel>

namespace sg {

// The tool bar's modem panel: "Connected hh:mm:ss" while a call is up; the tool bar hides it
// through its action while none is.
class TModemStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TModemStatusPanel(QWidget *parent = nullptr);

    void showStatus(const TModemCall &status, const QDateTime &now);
};

} // namespace sg
