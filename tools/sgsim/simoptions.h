#pragma once

#include "virtualsign.h"

#include <QString>
#include <QStringList>

namespace sg::sim {

struct TSimOptions {
    TVirtualSignSettings sign;
    QString link;
    QString storeDir;
    QString transcript;
    bool help = false;
};

// Parses the command line (without the program name); sg::Exception with the reason on bad
// usage.
TSimOptions parseSimOptions(const QStringList &args);
QString simUsage();

} // namespace sg::sim
