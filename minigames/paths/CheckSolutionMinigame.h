// The check-solution board: a mini-game with no rules of its own that
// finishes once every object listed in "Connectors" reports itself correct
// (CMinigameObject::IsCorrect). Every listed object that resolves is asked
// in every frame, also after another has answered false, since the answer
// may fire the object's own events; unresolved entries are skipped and an
// empty list finishes in the first frame after the start. The automatic
// solution asks each listed object to apply its solution; the next frame
// finds them correct and finishes.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <vector>

namespace Orvex {

class CCheckSolutionMinigame : public CBaseMinigame {
    ORVEX_CLASS(CCheckSolutionMinigame, CBaseMinigame)
public:
    void Update(float timeStep) override;
    void Solve() override;

    std::vector<reference_ptr<CMinigameObject>> m_connectors;
};

} // namespace Orvex
