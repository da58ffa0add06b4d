// CProject_StrategyGuide: on its first entry the guide's hierarchy gets one
// zoom group per close-up listed below the entry, and its zoom scene is set
// up; later entries find it prepared.
#include "game/project/ProjectParts.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/TypeInfo.h"
#include "game/project/IZoomGroup.h"
#include "game/project/Project.h"
#include "game/zoom/IZoomScene.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {
namespace ProjectStrategyGuideCpp {
namespace {

constexpr const char* kZoomGroupClass = "CZoomGroup";
constexpr const char* kPopUpClass = "CPopUpContent";
constexpr const char* kZoomSceneClass = "CZoomScene";

// The first object of exactly the pop-up class on the chain of first
// children below the group (the group included); empty when none.
std::shared_ptr<IHierarchyObject> FirstPopUpOnChain(const std::shared_ptr<IHierarchyObject>& group) {
    for (std::shared_ptr<IHierarchyObject> at = group; at; at = at->GetChildCount() > 0 ? at->GetChild(0) : nullptr) {
        if (at->GetTypeInfo() && at->GetTypeInfo()->GetName() == kPopUpClass)
            return at;
    }
    return nullptr;
}

} // namespace
} // namespace ProjectStrategyGuideCpp

ORVEX_REGISTER_CLASS(CProject_StrategyGuide, 0) {}

void CProject_StrategyGuide::Prepare() {
    using namespace ProjectStrategyGuideCpp;
    if (m_prepared)
        return;
    std::shared_ptr<CProject> project = GetProject();
    auto self = std::dynamic_pointer_cast<CProject_Hierarchy>(GetSelf());
    std::shared_ptr<CHierarchy> hierarchy = project && self ? project->GetHierarchyForEntry(self) : nullptr;
    if (hierarchy) {
        CreateZoomGroups(hierarchy);
        ILorq* root = GetEngineInterface();
        std::shared_ptr<CClassTypeInfo> zoomScene = root ? root->FindClassByName(kZoomSceneClass) : nullptr;
        std::vector<std::shared_ptr<IHierarchyObject>> scenes =
            zoomScene ? hierarchy->CollectObjectsOfType(zoomScene) : std::vector<std::shared_ptr<IHierarchyObject>>();
        if (!scenes.empty())
            SetUpZoomScene(scenes.front());
    }
    m_prepared = true;
}

void CProject_StrategyGuide::SetUpZoomScene(const std::shared_ptr<IHierarchyObject>& zoomScene) {
    // The scene takes the contents of its hierarchy.
    if (auto scene = std::dynamic_pointer_cast<IZoomSceneSwitching>(zoomScene))
        scene->GatherContents();
}

void CProject_StrategyGuide::CreateZoomGroups(const std::shared_ptr<CHierarchy>& hierarchy) {
    using namespace ProjectStrategyGuideCpp;
    if (!hierarchy)
        return;
    std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot();
    for (int i = 0; i < GetChildCount(); ++i) {
        auto zoom = std::dynamic_pointer_cast<CProject_Zoom>(GetChild(i));
        const std::string file = zoom ? zoom->GetFilename() : std::string();
        if (file.empty())
            continue;
        std::shared_ptr<IHierarchyObject> group = hierarchy->CreateNamedObject(file, kZoomGroupClass, root);
        if (!group)
            continue;
        hierarchy->LoadWithOptions(file, group);
        if (auto zoomGroup = std::dynamic_pointer_cast<IZoomGroup>(group))
            zoomGroup->SetZoomFile(file);
        if (auto popUp = std::dynamic_pointer_cast<CWidget>(FirstPopUpOnChain(group)))
            popUp->SetVisible(false);
    }
}

} // namespace Orvex
