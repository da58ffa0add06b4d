/*
 * Finds scenarios among the direct children of an object and plays or queries the one a name
 * picks. Grandchildren are not searched, and nothing is remembered between calls: each call walks
 * the children again in child order, so a renamed or reordered child can change the answer.
 */
#include "minigames/framework/ChildScenario.h"

#include "scene/scenarios/Scenario.h"

namespace Orvex {

std::shared_ptr<CScenario> FindChildScenario(const std::shared_ptr<IHierarchyObject>& object) {
    if (!object)
        return nullptr;
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (std::shared_ptr<CScenario> scenario = SceneCast<CScenario>(object->GetChild(i)))
            return scenario;
    return nullptr;
}

std::shared_ptr<CScenario> FindChildScenario(const std::shared_ptr<IHierarchyObject>& object, const std::string& name) {
    if (!object)
        return nullptr;
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (std::shared_ptr<CScenario> scenario = SceneCast<CScenario>(object->GetChild(i)))
            if (scenario->GetName() == name)
                return scenario;
    return nullptr;
}

std::shared_ptr<CScenario> PlayNamedScenario(const std::shared_ptr<IHierarchyObject>& object, const std::string& name,
                                             bool backward) {
    std::shared_ptr<CScenario> scenario = FindChildScenario(object, name);
    if (!scenario)
        return nullptr;
    // Stopped first, so a scenario that is already running starts over in the wanted direction
    // instead of getting a play call in mid-run.
    scenario->Stop();
    if (backward)
        scenario->PlayBackward();
    else
        scenario->PlayForward();
    return scenario;
}

bool IsNamedScenarioPlaying(const std::shared_ptr<IHierarchyObject>& object, const std::string& name) {
    std::shared_ptr<CScenario> scenario = FindChildScenario(object, name);
    return scenario && scenario->IsPlaying();
}

} // namespace Orvex
