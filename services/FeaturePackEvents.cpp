/*
 * Fires named events on scene objects and looks up the pack and its services through the engine
 * root. The look-ups keep nothing, so each call sees the current root and pack.
 */
#include "services/FeaturePackEvents.h"

#include "core/engine/ILorq.h"
#include "game/logic/ActionLogic.h"
#include "game/project/Project.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "services/IFeaturePack.h"

#include <vector>

namespace Orvex {
bool FireFeaturePackEvent(CHierarchyObject& object, const std::string& group, const std::string& name) {
    object.FireTrigger(name);
    bool ran = false;
    for (const std::shared_ptr<IHierarchyObject>& entry : CollectFieldList(object, name, group)) {
        // Entries that are no actions are skipped. Fire stands on the left of the "or" so that it
        // runs for every action; with ran first, one success would keep the later ones from
        // firing. Results true, then false, still answer true.
        if (std::shared_ptr<CActionLogic> action = SceneCast<CActionLogic>(entry))
            ran = action->Fire() || ran;
    }
    return ran;
}

std::shared_ptr<IFeaturePack> FindFeaturePack() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetFeaturePack() : nullptr;
}

std::shared_ptr<IAdService> FindAdService() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    return pack ? pack->GetAdService() : nullptr;
}

std::shared_ptr<INewsletterService> FindNewsletterService() {
    std::shared_ptr<IFeaturePack> pack = FindFeaturePack();
    return pack ? pack->GetNewsletterService() : nullptr;
}

bool IsInCurrentHierarchy(const CHierarchyObject& object) {
    std::shared_ptr<CProject> project = object.GetProject();
    std::shared_ptr<IHierarchy> own = object.GetHierarchy();
    return project && own && std::static_pointer_cast<IHierarchy>(project->GetCurrentHierarchy()) == own;
}

} // namespace Orvex
