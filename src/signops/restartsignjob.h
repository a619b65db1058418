#pragma once

#include "shell/linkjob.h"
#include "signops/commsettings.h"
#include "signops/installthread.h"

#include <QString>

namespace sg {

// The Sign File Manager's Restart: the restart byte 'z' to the sign of the saved settings
// (over a connected modem call when there is one), so that it takes up the files just
// changed. A failure of the link does not end the job with a message of its own: it is kept
// in Failure for the window to show.
class TRestartSignJob : public TLinkJob {
public:
    TRestartSignJob();

    TCommSettings Settings;
    TLinkFactory CreateLink = ProgramLinkFactory();

    // After the job: the error's message, or empty when the sign took the byte.
    QString Failure;

protected:
    void execute() override;

private:
    void Restart();
};

} // namespace sg
