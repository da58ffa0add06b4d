/*
 * Registers and evaluates the conditions on what the player has already done or reached. Tests on
 * single objects go through one helper, which resolves the reference, casts it to the needed
 * interface and runs a small query on it. The location test instead walks from the referenced
 * entry to its project and on to the hierarchy that belongs to it. The remaining tests read the
 * profile manager or active profile, and the save test also checks packages in the file system.
 * Missing objects answer "Reverse" in the object and location tests, but a fixed value in the
 * profile tests.
 */
#include "game/logic/conditions/ProgressConditions.h"

#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ClassRegistration.h"
#include "game/conversations/ICutsceneInvoker.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/hints/IDiaryObjective.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"
#include "game/zoom/IZoomContent.h"
#include "minigames/framework/IMinigame.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace ProgressConditionsFile {
namespace {

// Field flag of choice fields (read by the editor only).
constexpr uint32_t kChoiceFieldFlag = 0x40;

// Serves both close-up conditions, so their "Zoom" fields share one name and description; C must
// have an m_zoom member.
template <class C>
void RegisterZoomField(ClassBuilder<C>& b) {
    b.Field("Zoom", &C::m_zoom).Desc("A ZoomContent object to be checked by this condition.");
}

// The query's answer about the object the reference names; without one the
// condition checks false (its test answers "Reverse").
template <class I, class Query>
bool AskObject(const CCondition& condition, InterfaceCache<I>& cache, const base_reference_ptr& reference,
               Query query) {
    std::shared_ptr<I> object = cache.Cast(ResolveObject(reference));
    // The query receives a reference and so never has to check for null. Without an object and
    // with "Reverse" on, the answer is true and the reversal makes it false.
    return object ? query(*object) : condition.IsReversed();
}

// Whether the package at the path exists and verifies.
bool SavePasses(IFileSystem& files, const std::string& path) {
    bool exists = false;
    // The call must stay on the left, because it fills exists. With the operands swapped, the
    // initial false would be read first and no save would ever pass.
    return files.CheckPackage(path, exists) && exists;
}

} // namespace
} // namespace ProgressConditionsFile

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_CONDITION(CMinigamePassedCondition) {
    b.Field("Minigame", &CMinigamePassedCondition::m_minigame)
        .Desc("A Minigame object to be checked by this condition.");
}

ORVEX_REGISTER_CONDITION(CHOPassedCondition) {
    b.Field("Ho instance", &CHOPassedCondition::m_instance)
        .Desc("Select a HOInstance object to be checked by this condition.");
}

ORVEX_REGISTER_CONDITION(CCutscenePlayedCondition) {
    b.Field("Cutscene", &CCutscenePlayedCondition::m_cutscene)
        .Desc("Select a CutsceneInvoker object to be checked by this condition.");
}

ORVEX_REGISTER_CONDITION(CZoomFinishedCondition) { ProgressConditionsFile::RegisterZoomField(b); }

ORVEX_REGISTER_CONDITION(CZoomShownCondition) { ProgressConditionsFile::RegisterZoomField(b); }

ORVEX_REGISTER_CONDITION(CObjectiveStateCondition) {
    b.Field("Target", &CObjectiveStateCondition::m_target)
        .Desc("A DiaryObjective object to be checked by this condition.");
    b.Field("Objective state", &CObjectiveStateCondition::m_objectiveState)
        .Desc("Objective state")
        .Flags(ProgressConditionsFile::kChoiceFieldFlag)
        .Extra(0);
}

ORVEX_REGISTER_CONDITION(CIsLocationVisitedCondition) {
    b.Field("Location", &CIsLocationVisitedCondition::m_location)
        .Desc("A Project_Location target to be checked by this condition.");
}

ORVEX_REGISTER_CONDITION(CGameProgressCondition) {
    b.Field("Compare Method", &CGameProgressCondition::m_compareMethod)
        .Flags(ProgressConditionsFile::kChoiceFieldFlag)
        .Extra(0);
    b.Field("Content Type", &CGameProgressCondition::m_contentType)
        .Flags(ProgressConditionsFile::kChoiceFieldFlag)
        .Extra(0);
    b.Field("Reference Value", &CGameProgressCondition::m_referenceValue);
}

ORVEX_REGISTER_CONDITION(CFirstRunCondition) {}

ORVEX_REGISTER_CONDITION(CSaveExistsCondition) {
    b.Field("Content Type", &CSaveExistsCondition::m_contentType)
        .Flags(ProgressConditionsFile::kChoiceFieldFlag)
        .Extra(0);
}

// --- object progress ---------------------------------------------------------------------------

bool CMinigamePassedCondition::Evaluate() {
    return ProgressConditionsFile::AskObject(*this, m_cache, m_minigame,
                                             [](IMinigame& minigame) { return minigame.IsFinished(); });
}

bool CHOPassedCondition::Evaluate() {
    return ProgressConditionsFile::AskObject(*this, m_cache, m_instance,
                                             [](IHOInstance& instance) { return instance.AreAllItemsFound(); });
}

bool CCutscenePlayedCondition::Evaluate() {
    return ProgressConditionsFile::AskObject(*this, m_cache, m_cutscene,
                                             [](ICutsceneInvoker& invoker) { return invoker.WasPlayed(); });
}

bool CZoomFinishedCondition::Evaluate() {
    // Finished means that the close-up has expired; whether it is on screen at the moment is the
    // separate test below.
    return ProgressConditionsFile::AskObject(*this, m_cache, m_zoom,
                                             [](IZoomContent& zoom) { return zoom.IsExpired(); });
}

bool CZoomShownCondition::Evaluate() {
    return ProgressConditionsFile::AskObject(*this, m_cache, m_zoom, [](IZoomContent& zoom) { return zoom.IsShown(); });
}

bool CObjectiveStateCondition::Evaluate() {
    // The lambda captures this to reach m_objectiveState. That is sound because AskObject runs it
    // before returning and does not keep it.
    return ProgressConditionsFile::AskObject(*this, m_cache, m_target, [this](IDiaryObjective& objective) {
        return objective.GetState() == m_objectiveState;
    });
}

bool CIsLocationVisitedCondition::Evaluate() {
    std::shared_ptr<IHierarchyObject> location = ResolveObject(m_location);
    // The entry is recognised by class name, so a reference to another kind of object answers
    // "Reverse" before any project is looked up.
    if (!IsOfClassNamed(location.get(), "CProject_Location"))
        return IsReversed();
    // The project is taken from the location, not from this condition, as the hierarchy is looked
    // up by that entry.
    std::shared_ptr<IProject> project = GetProjectOf(*location);
    std::shared_ptr<CHierarchy> hierarchy =
        project ? std::dynamic_pointer_cast<CHierarchy>(project->FindHierarchyOfEntry(location)) : nullptr;
    // An empty hierarchy covers three cases: no project, no hierarchy for the entry, or one that
    // is no CHierarchy. Each of them ends as false, reversed or not.
    return hierarchy ? hierarchy->IsVisited() : IsReversed();
}

// --- profile progress ------------------------------------------------------------------------

bool CGameProgressCondition::Evaluate() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // This is plain false and not "Reverse", so a reversed condition holds while there is no
    // active profile.
    if (!profile)
        return false;
    const int32_t value = profile->GetGameProgress(m_contentType);
    // The progress stands on the left of each comparison. With progress 50 and a reference value
    // of 50, methods 1, 2 and 3 answer true and methods 0 and 4 answer false.
    switch (m_compareMethod) {
    case 0:
        return value < m_referenceValue;
    case 1:
        return value <= m_referenceValue;
    case 2:
        return value == m_referenceValue;
    case 3:
        return value >= m_referenceValue;
    case 4:
        return value > m_referenceValue;
    // A method outside 0 to 4 answers false whatever the progress is, so the reversed condition
    // then holds.
    default:
        return false;
    }
}

bool CFirstRunCondition::Evaluate() {
    std::shared_ptr<IProfileManager> manager = GetLogicProfileManager();
    // No manager counts as a first run. The order matters, as the right side dereferences the
    // manager.
    return !manager || manager->IsFirstRun();
}

bool CSaveExistsCondition::Evaluate() {
    std::shared_ptr<IProfileManager> manager = GetLogicProfileManager();
    std::shared_ptr<IProfile> profile = manager ? manager->GetActiveProfile() : nullptr;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    // A profile can only have come from a manager, so this check also covers the use of manager
    // just below. The missing cases answer plain false, which lets a reversed condition hold.
    if (!profile || !files)
        return false;
    const std::string folder = manager->GetProfileFolder();
    const std::string name = profile->GetSaveName(m_contentType);
    // A profile without a save slot has no saved game.
    if (name.empty())
        return false;
    // The backup is checked only when the main save fails, so a damaged main save with a good
    // backup still counts as a saved game. Folder and name are joined with nothing between them,
    // so the folder must bring its own separator.
    return ProgressConditionsFile::SavePasses(*files, folder + name) ||
           ProgressConditionsFile::SavePasses(*files, folder + profile->GetBackupSaveName(m_contentType));
}

} // namespace Orvex
