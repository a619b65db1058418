/*
 * Binds sign menu commands to handlers: one opens the file manager, the others each run one kind
 * of job.
 */
#include "signops/ui/signmenu.h"

#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/installthread.h"
#include "signops/jobkinds.h"
#include "signops/jobsetup.h"
#include "signops/ui/filemanform.h"

namespace sg {

void ConnectSignMenu(TMainForm &main, TProgressForm &progress, const TJobSetup &setup,
                     TFilemanForm &fileManager)
{
    using C = TMainForm::ECommand;
    main.setCommandHandler(C::FileManager, [&fileManager] { fileManager.Execute(); });
    // Setup is copied into each handler, while the windows are held by reference and must outlive
    // it. The job is local, so runJob must be done with it on returning.
    const auto runKind = [&progress, setup](TJobKind kind) {
        return [&progress, setup, kind] {
            TInstallThread job(kind);
            setup.Prepare(job);
            progress.runJob(job);
        };
    };
    main.setCommandHandler(C::PowerOn, runKind(jkPowerOn));
    main.setCommandHandler(C::PowerOff, runKind(jkPowerOff));
    main.setCommandHandler(C::Restart, runKind(jkRestart));
    main.setCommandHandler(C::ClearMemory, runKind(jkClearMemory));
}

} // namespace sg
