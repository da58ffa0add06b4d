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

} // namespace Orvex
