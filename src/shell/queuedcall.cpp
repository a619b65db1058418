#include "shell/queuedcall.h"

#include "base/errors.h"
#include "shell/cancelflag.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <exception>
#include <memory>

namespace sg {
namespace {

// Shared by the waiting job and the queued call, so whichever side is left last may
// still touch it.
struct TCallState {
    enum class EStep { Pending, Running, Done, Dropped };
    QMutex mutex;
    QWaitCondition changed;
    EStep step = EStep::Pending;
    std::exception_ptr error;
};

} // namespace

void runQueuedCall(QObject *context, TCancelFlag &cancel, const std::function<void()> &call)
{
    if (cancel.isCancelled())
        throw EUserBreak();
    auto state = std::make_shared<TCallState>();
    // Runs on the cancelling thread, so a call still queued is dropped before cancel()
    // returns, however late this thread wakes.
    cancel.setWaker([state] {
        QMutexLocker lock(&state->mutex);
        if (state->step == TCallState::EStep::Pending)
            state->step = TCallState::EStep::Dropped;
        state->changed.wakeAll();
    });
    struct TClearWaker {
        TCancelFlag &flag;
        ~TClearWaker() { flag.clearWaker(); }
    } clearWaker{cancel};

    // The call reaches call only while the job waits for it (step Running), so the
    // reference stays valid.
    const std::function<void()> *callee = &call;
    QMetaObject::invokeMethod(
        context,
        [state, callee] {
            {
                QMutexLocker lock(&state->mutex);
                if (state->step != TCallState::EStep::Pending)
                    return;
                state->step = TCallState::EStep::Running;
            }
            std::exception_ptr error;
            try {
                (*callee)();
            } catch (...) {
                error = std::current_exception();
            }
            QMutexLocker lock(&state->mutex);
            state->error = error;
            state->step = TCallState::EStep::Done;
            state->changed.wakeAll();
        },
        Qt::QueuedConnection);

    QMutexLocker lock(&state->mutex);
    while (state->step != TCallState::EStep::Done) {
        if (cancel.isCancelled() && state->step == TCallState::EStep::Pending)
            state->step = TCallState::EStep::Dropped;
        if (state->step == TCallState::EStep::Dropped)
            throw EUserBreak();
        state->changed.wait(&state->mutex);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if (cancel.isCancelled())
        throw EUserBreak();
}

} // namespace sg
