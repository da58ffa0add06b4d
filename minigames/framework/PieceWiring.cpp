/*
 * Plays copies of authored scenarios on pieces, redirects piece events and reports touch input. A
 * played copy lives in the hierarchy and removes itself at its end, so the authored scenario is
 * left for further copies.
 */
#include "minigames/framework/PieceWiring.h"

#include "core/engine/Lorq.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

std::shared_ptr<CScenario> PlayScenarioOn(const std::shared_ptr<CScenario>& scenario,
                                          const std::shared_ptr<IHierarchyObject>& parent,
                                          const std::shared_ptr<IHierarchyObject>& target, bool finishAtOnce) {
    if (!scenario || !parent || !target)
        return nullptr;
    std::shared_ptr<CScenario> copy = scenario->CloneFor(parent, target);
    if (!copy)
        return nullptr;
    // A copy without tracks has nothing to play, so it is deleted here rather than left behind
    // under the parent.
    if (copy->GetTrackCount() == 0) {
        if (std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(copy->GetHierarchy()))
            hierarchy->DeleteObject(copy);
        return nullptr;
    }
    // Set before playing, because FinishMotion below can bring the copy to its end within this
    // call.
    copy->SetAutoDelete(true);
    if (copy->IsPlaying())
        copy->Stop();
    copy->PlayForward();
    if (finishAtOnce)
        copy->FinishMotion();
    return copy;
}

bool RewireEvent(const std::shared_ptr<IHierarchyObject>& object, const std::string& event,
                 const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    if (!object || !target)
        return false;
    // The old connections go first; if connecting then fails, the event is left with none.
    object->RemoveTrigger(event);
    return object->ConnectTrigger(event, target, method);
}

bool IsTouchInputAvailable() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input && input->IsTouchAvailable();
}

} // namespace Orvex
