/*
 * Looks up the project and the player profile afresh on every call and keeps nothing; the profile
 * lookup builds on the manager lookup, and a missing engine or manager gives an empty pointer.
 */
#include "game/logic/GameQueries.h"

#include "core/engine/ILorq.h"
#include "core/rtti/IHierarchyObject.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"

namespace Orvex {

std::shared_ptr<IProject> GetProjectOf(const IHierarchyObject& object) {
    return AsProjectInterface(object.GetProject());
}

std::shared_ptr<IProfileManager> GetLogicProfileManager() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetProfileManager() : nullptr;
}

std::shared_ptr<IProfile> GetActiveLogicProfile() {
    std::shared_ptr<IProfileManager> manager = GetLogicProfileManager();
    return manager ? manager->GetActiveProfile() : nullptr;
}

} // namespace Orvex
