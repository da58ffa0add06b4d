/*
 * Makes the project tree's entry classes known to the reflection system and connects the dashboard
 * entry to the platform service. The registrations tie property names to members, so that the
 * project file can create and fill the entries by name. The dashboard entry hands the service a
 * callback when it is created or loaded and replaces it with an empty one when detached. When
 * called, the callback looks up the owning project and sends it to the main menu.
 */
#include "game/project/ProjectParts.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/IDashboardService.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CProject_Group, 0) { b.Field("CE_Only", &CProject_Group::m_ceOnly).Group("Editor Only"); }

// Class and property names are what the project file refers to, so changing one of these strings
// cuts existing project files off from the member.
ORVEX_REGISTER_CLASS(CProject_Hierarchy, 0) {
    using C = CProject_Hierarchy;
    b.Field("Filename", &C::m_fileName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("LORQ map (*.lorqmap)")
        .Desc("Hierarchy filename.");
    b.Field("Target", &C::m_target).Desc("Unused.");
    b.Field("Custom ZoomScene", &C::m_customZoomScene)
        .Desc("Select a ZoomScene object to use as a custom Zoom template.");
    b.Field("Cheat", &C::m_cheat)
        .Desc("Provide an optional Cheat to forcefully switch to this location during the game.");
    b.Field("Force No Back", &C::m_forceNoBack)
        .Desc("Select this flag if the player can switch back to this location using the BackSwitcher.");
    b.Field("Is Main Menu", &C::m_isMainMenu)
        .Desc("Select this flag if this location should be identified as the Main Menu. Only one Main Menu location "
              "in the project is currently supported.");
    b.Field("No Res Group", &C::m_noResGroup)
        .Desc("Select this flag to skip resurce generation for this location. This is recommended for copies of "
              "locations, e.g. HO Scenes or Minigames in Extras.");
    b.Field("CE_Only", &C::m_ceOnly).Group("Editor Only");
}

ORVEX_REGISTER_CLASS(CProject_Location, 0) {
    using C = CProject_Location;
    b.Field("Zoom Root", &C::m_zoomRoot).Desc("Select a node to attach zooms to.");
    // The property covers a single bit of the shared flags word, the one IsInGameMenuAllowed
    // tests; the word's other bits belong to other uses.
    b.Flag("Disable InGameMenu", &C::m_customWord, kDisableInGameMenuBit)
        .Group("Customize")
        .Desc("Select this flag to disable opening In Game Menu in this location.");
}

// An empty body still registers the class, which has to be found by name when the project file
// loads.
ORVEX_REGISTER_CLASS(CProject_HOGame, 0) {}
ORVEX_REGISTER_CLASS(CProject_MiniGame, 0) {}

// Zooms are recognised by this exact class name when the game content collects the zoom files of a
// location or minigame.
ORVEX_REGISTER_CLASS(CProject_Zoom, 0) { b.Field("Use Own Res Group", &CProject_Zoom::m_useOwnResGroup); }

ORVEX_REGISTER_CLASS(CProject_CutScene, 0) {}
ORVEX_REGISTER_CLASS(CProject_Items, 0) {}
ORVEX_REGISTER_CLASS(CProject_Diary, 0) {}
ORVEX_REGISTER_CLASS(CProject_InGameMenu, 0) {}
ORVEX_REGISTER_CLASS(CProject_HUD, 0) {}

ORVEX_REGISTER_CLASS(CProject_Dialogs, 0) { b.Field("Content Type", &CProject_Dialogs::m_contentType); }

ORVEX_REGISTER_CLASS(CProject_Templates, 0) {}
ORVEX_REGISTER_CLASS(CProject_Dashboard, 0) {}

std::shared_ptr<CProject> CProject_Hierarchy::GetOwningProject() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    // The name must match exactly, so a root of a derived class with its own name gives null
    // although the cast below would accept it. A missing hierarchy or root ends here too.
    if (!root || root->GetTypeInfo()->GetName() != "CProject")
        return nullptr;
    return std::dynamic_pointer_cast<CProject>(root);
}

// --- CProject_Dashboard ------------------------------------------------------------

namespace ProjectPartsCpp {
namespace {

// Engine root, provider and service may each be missing; the result is then empty and callers skip
// the service.
std::shared_ptr<IDashboardService> DashboardService() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IDashboardProvider> provider = root ? root->Services().dashboardProvider : nullptr;
    return provider ? provider->GetDashboardService() : nullptr;
}

} // namespace
} // namespace ProjectPartsCpp

CProject_Dashboard::~CProject_Dashboard() = default;

void CProject_Dashboard::OnCreatedInHierarchy(bool loadedFromFile) {
    CProject_Hierarchy::OnCreatedInHierarchy(loadedFromFile);
    // An entry read from a file registers in OnLoaded instead, so each way of coming into being
    // registers once.
    if (!loadedFromFile)
        RegisterCallback();
}

void CProject_Dashboard::OnLoaded() {
    CProject_Hierarchy::OnLoaded();
    RegisterCallback();
}

void CProject_Dashboard::DetachFromHierarchy() {
    // The empty callback replaces the registered one, so the service no longer calls into an entry
    // that has left the tree.
    if (std::shared_ptr<IDashboardService> service = ProjectPartsCpp::DashboardService())
        service->SetReturnCallback(0, 0, 0, 0, std::function<void()>());
    CProject_Hierarchy::DetachFromHierarchy();
}

void CProject_Dashboard::RegisterCallback() {
    // The callback holds the entry weakly: the service may outlive it.
    std::weak_ptr<CRttiClass> weak = weak_from_this();
    // Locking keeps the entry alive for the length of the call, and a destroyed entry makes the
    // call do nothing. The project is looked up at call time, so it is neither kept alive nor
    // remembered here.
    m_callback = [weak]() {
        auto entry = std::dynamic_pointer_cast<CProject_Dashboard>(weak.lock());
        if (std::shared_ptr<CProject> project = entry ? entry->GetOwningProject() : nullptr)
            project->ReturnToMainMenu();
    };
    // The callback is stored in the member even when there is no service to receive it.
    if (std::shared_ptr<IDashboardService> service = ProjectPartsCpp::DashboardService())
        service->SetReturnCallback(0, 0, 0, 0, m_callback);
}

} // namespace Orvex
