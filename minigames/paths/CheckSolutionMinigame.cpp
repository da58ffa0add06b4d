/*
 * Polls the listed objects in each unfinished frame and calls Finish() once none of them has
 * answered false.
 */
#include "minigames/paths/CheckSolutionMinigame.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCheckSolutionMinigame, 0) { b.Field("Connectors", &CCheckSolutionMinigame::m_connectors); }

void CCheckSolutionMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsFinished())
        return;
    bool allCorrect = true;
    // IsCorrect() stands on the left of &&, so an allCorrect that is already false cannot
    // short-circuit the call.
    for (const reference_ptr<CMinigameObject>& entry : m_connectors)
        if (std::shared_ptr<CMinigameObject> piece = entry.lock())
            allCorrect = piece->IsCorrect() && allCorrect;
    if (allCorrect)
        Finish();
}

void CCheckSolutionMinigame::Solve() {
    for (const reference_ptr<CMinigameObject>& entry : m_connectors)
        if (std::shared_ptr<CMinigameObject> piece = entry.lock())
            piece->ApplySolution();
}

} // namespace Orvex
