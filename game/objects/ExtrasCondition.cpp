/*
 * Compares the content type reported by the condition's project with the extras type, asking the
 * project anew at each evaluation.
 */
#include "game/objects/ExtrasCondition.h"

#include "core/rtti/ClassRegistration.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProject.h"

namespace Orvex {

ORVEX_REGISTER_CONDITION(CIsExtrasCondition) {}

bool CIsExtrasCondition::Evaluate() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    return project && project->GetGameContentType() == kExtrasContentType;
}

} // namespace Orvex
