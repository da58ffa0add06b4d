/*
 * Registers the three timer actions and forwards their bodies to the timer: the target is locked
 * anew on each run, a missing one answers false, and otherwise the timer's own answer is passed
 * back.
 */
#include "game/logic/actions/TimerActions.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

namespace TimerActionsFile {
namespace {

// The one field the stop and pause actions have.
template <class C>
void RegisterTargetTimer(ClassBuilder<C>& b) {
    // C must have a member named m_targetTimer; the start action registers the same property
    // itself, beside its reset flag.
    b.Field("Target Timer", &C::m_targetTimer);
}

} // namespace
} // namespace TimerActionsFile

ORVEX_REGISTER_ACTION(CStartTimerAction) {
    b.Field("Target Timer", &CStartTimerAction::m_targetTimer);
    b.Field("Force Reset Timer", &CStartTimerAction::m_forceReset);
}

ORVEX_REGISTER_ACTION(CStopTimerAction) { TimerActionsFile::RegisterTargetTimer(b); }

ORVEX_REGISTER_ACTION(CPauseTimerAction) { TimerActionsFile::RegisterTargetTimer(b); }

bool CStartTimerAction::DoAction() {
    std::shared_ptr<CTimer> timer = m_targetTimer.lock();
    return timer && timer->Start(m_forceReset);
}

bool CStopTimerAction::DoAction() {
    std::shared_ptr<CTimer> timer = m_targetTimer.lock();
    return timer && timer->StopTimer();
}

bool CPauseTimerAction::DoAction() {
    std::shared_ptr<CTimer> timer = m_targetTimer.lock();
    return timer && timer->Pause();
}

} // namespace Orvex
