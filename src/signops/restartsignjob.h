#pragma once

#include "shell/job.h"
#include "signops/activelink.h"
#include "signops/commsettings.h"
#include "signops/installthread.h"

#include <QString>

namespace sg {

// The Sign File Manager's Restart: the restart byte 'z' to the sign of the saved settings,
// so that it takes up the files just changed. A failure of the link does not end the job
// with a message of its own: it is kept in Failure for the window to show.
class TRestartSignJob : public TJob {
public:
    TRestartSignJob();

    TCommSettings Settings;
    TLinkFactory CreateLink;

    // After the job: the error's message, or empty when the sign took the byte.
    QString Failure;

protected:
    void execute() override;
    void cancelHook() override;

private:
    void Restart();

    TActiveLink m_active;
};

} // namespace sg
