/*
 * Wires the Comm menu's commands to jobs that run in the progress window. A handler first gets the
 * document to send and gives up when there is none, then has the setup prepare a job of its kind
 * and runs it; adjusting the time needs no document.
 */
#include "signops/ui/commmenu.h"

#include "shell/ui/documentwindow.h"
#include "shell/ui/mainform.h"
#include "shell/ui/progressform.h"
#include "signops/commthread.h"
#include "signops/jobsetup.h"

#include <QAction>

namespace sg {
namespace {

// The active document may refuse to be sent; the others then hold what the sign no longer
// shows.
TSendDocument *DocumentToSend(TMainForm &main)
{
    TDocumentWindow *active = main.activeDocument();
    TSendDocument *document = active ? active->sendDocument() : nullptr;
    // beforeSend answering true stops the send, so the other windows are told only once the active
    // one has let it go ahead.
    if (!document || active->beforeSend())
        return nullptr;
    for (TDocumentWindow *other : main.documents()) {
        if (other != active)
            other->contentReplaced();
    }
    return document;
}

} // namespace

void ConnectCommMenu(TMainForm &main, TProgressForm &progress, const TJobSetup &setup)
{
    using C = TMainForm::ECommand;
    // The handlers outlive this call, so they keep their own copy of setup; main and progress are
    // held by reference and have to outlive them.
    const auto runKind = [&main, &progress, setup](TSendKind kind) {
        return [&main, &progress, setup, kind] {
            TSendDocument *document = nullptr;
            if (kind != skAdjustTime) {
                document = DocumentToSend(main);
                if (!document)
                    return;
            }
            TCommThread job(kind);
            setup.Prepare(job);
            job.Document = document;
            progress.runJob(job);
        };
    };
    main.setCommandHandler(C::QuickSend, runKind(skQuickSend));
    main.setCommandHandler(C::Send, runKind(skSend));
    main.setCommandHandler(C::AdjustTime, runKind(skAdjustTime));
    main.commandAction(C::Send)->setStatusTip(QStringLiteral("Resend All"));
    main.commandAction(C::Send)->setToolTip(QStringLiteral("Resend All"));
}

} // namespace sg
