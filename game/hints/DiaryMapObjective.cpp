/*
 * Shows a panel only when the hint system finds targets in one of the hierarchies listed for it.
 * Update watches the parent and calls Refresh at the moment the parent becomes visible; Refresh
 * resolves each listed entry to its loaded hierarchy and sets the panel's visibility from the
 * result. Difficulty levels 2 and 3 bypass the search and keep the panel hidden.
 */
#include "game/hints/DiaryMapObjective.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/HintSystem.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/IHierarchySwitcher.h"

namespace Orvex {

namespace DiaryMapObjectiveFile {
namespace {

// Filled by the class registration through Ref and read by FindExtraProperty.
FieldRef s_hierarchiesField;

// The loaded hierarchy the entry's project keeps for it; empty when the
// entry has no project or the hierarchy is not loaded.
std::shared_ptr<IHierarchy> LoadedHierarchyOf(const std::shared_ptr<CProject_Hierarchy>& entry) {
    // The entry must not be null; Refresh skips unresolved references before it calls this.
    std::shared_ptr<ISwitcherProject> project = entry->GetProject();
    return project ? project->FindHierarchyEntry(entry) : nullptr;
}

} // namespace
} // namespace DiaryMapObjectiveFile

ORVEX_REGISTER_CLASS(CDiaryMapObjective, 0) {
    b.Field(CDiaryMapObjective::kHierarchiesField, &CDiaryMapObjective::m_hierarchies)
        .Desc("A reference to Hierarchies, about which the information is provided.")
        .Ref(DiaryMapObjectiveFile::s_hierarchiesField);
}

CDiaryMapObjective::CDiaryMapObjective() = default;
CDiaryMapObjective::~CDiaryMapObjective() = default;

bool CDiaryMapObjective::IsExpertDifficulty() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // Without an active profile the panel follows the normal search.
    if (!profile)
        return false;
    const int32_t level = profile->GetDifficulty();
    return level == 2 || level == 3;
}

void CDiaryMapObjective::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (IsExpertDifficulty()) {
        if (IsVisibleInHierarchy())
            SetVisible(false);
        return;
    }
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(GetParent());
    const bool parentVisible = parent && parent->IsVisibleInHierarchy();
    // Only the change from hidden to visible starts a search, so it does not run every frame while
    // the parent stays on screen.
    if (!m_parentVisible && parentVisible)
        Refresh();
    m_parentVisible = parentVisible;
}

void CDiaryMapObjective::Refresh() {
    std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
    if (!hints)
        return;
    // A copy: the search runs the probes of action lists.
    const std::vector<reference_ptr<CProject_Hierarchy>> entries = m_hierarchies;
    // Keeps "nothing loaded" apart from "nothing found". If two of three entries are loaded and
    // neither has targets, the panel hides; if none is loaded, it keeps its present visibility.
    bool anyLoaded = false;
    bool found = false;
    for (const reference_ptr<CProject_Hierarchy>& reference : entries) {
        std::shared_ptr<CProject_Hierarchy> entry = reference.lock();
        if (!entry)
            continue;
        std::shared_ptr<IHierarchy> hierarchy = DiaryMapObjectiveFile::LoadedHierarchyOf(entry);
        if (!hierarchy)
            continue;
        anyLoaded = true;
        if (hints->HasHintTargetsIn(hierarchy)) {
            found = true;
            break;
        }
    }
    if (anyLoaded)
        SetVisible(found);
}

std::shared_ptr<CClassField> CDiaryMapObjective::FindExtraProperty(const std::string& name, const std::string& group,
                                                                   bool& flag) {
    // The alias answers only without a group; other requests go to the base panel.
    if (group.empty() && name == kHierarchyAlias) {
        // The value is the whole list, as "Hierarchies" writes it.
        flag = true;
        return DiaryMapObjectiveFile::s_hierarchiesField.lock();
    }
    return CPanel::FindExtraProperty(name, group, flag);
}

} // namespace Orvex
