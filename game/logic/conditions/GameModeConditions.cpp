/*
 * Registers the conditions on the game's mode and answers each from live state: the active
 * profile, the project, or the tutorial object a reference names. Evaluate gives a raw answer to
 * which "Reverse" is applied afterwards. A test that returns IsReversed() for a missing source
 * therefore ends up false with either setting, while one that returns plain false holds when
 * reversed. The two tutorial tests take different routes to their object, one by class name and
 * one by interface.
 */
#include "game/logic/conditions/GameModeConditions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/logic/GameQueries.h"
#include "game/objects/ITutorialObject.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"

namespace Orvex {

namespace GameModeConditionsFile {
namespace {

// Field flag of choice fields (read by the editor only).
constexpr uint32_t kChoiceFieldFlag = 0x40;
// The project's kind code of the main menu.
constexpr int32_t kMainMenuKind = 6;
// The difficulty values read as expert.
constexpr int32_t kExpertLevels[] = {2, 3};

// Serves both the above and the below condition, so their schemas stay alike; C must have an
// m_difficultyLevel member.
template <class C>
void RegisterDifficultyField(ClassBuilder<C>& b) {
    b.Field("Difficulty Level", &C::m_difficultyLevel).Flags(kChoiceFieldFlag).Extra(0);
}

template <class C>
void RegisterTutorialField(ClassBuilder<C>& b) {
    b.Field("Tutorial", &C::m_tutorial);
}

// The tutorial step the reference names, as a scene object; empty unless it
// is one.
std::shared_ptr<CHierarchyObject> ResolveTutorial(const base_reference_ptr& reference) {
    // The class name decides before the cast, so an object of another class gives an empty pointer
    // even when it is a CHierarchyObject.
    std::shared_ptr<IHierarchyObject> object = ResolveObject(reference);
    return IsOfClassNamed(object.get(), "CTutorialObject") ? SceneCast<CHierarchyObject>(object) : nullptr;
}

} // namespace
} // namespace GameModeConditionsFile

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_CONDITION(CIsExpertModeOn) {}
ORVEX_REGISTER_CONDITION(CIsDifficultyAboveCondition) { GameModeConditionsFile::RegisterDifficultyField(b); }
ORVEX_REGISTER_CONDITION(CIsDifficultyBelowCondition) { GameModeConditionsFile::RegisterDifficultyField(b); }
ORVEX_REGISTER_CONDITION(CIsTutorialActiveCondition) { GameModeConditionsFile::RegisterTutorialField(b); }
ORVEX_REGISTER_CONDITION(CIsTutorialFinishedCondition) { GameModeConditionsFile::RegisterTutorialField(b); }
ORVEX_REGISTER_CONDITION(CIsInMainMenuCondition) {}
ORVEX_REGISTER_CONDITION(CIsOpenedFromMainMenuCondition) {}
ORVEX_REGISTER_CONDITION(CIsCECondition) {}
ORVEX_REGISTER_CONDITION(CCEContentEnabledCondition) {}
ORVEX_REGISTER_CONDITION(CExtrasEnabledCondition) {}

// --- the profile -----------------------------------------------------------------------------

bool CIsExpertModeOn::Evaluate() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // With "Reverse" on this answers true, which the reversal turns into false; with it off the
    // answer is false already.
    if (!profile)
        return IsReversed();
    const int32_t difficulty = profile->GetDifficulty();
    // The values are matched one by one, not as a threshold: 2 and 3 give true, 1 and 4 give
    // false.
    for (int32_t level : GameModeConditionsFile::kExpertLevels)
        if (difficulty == level)
            return true;
    return false;
}

bool CIsDifficultyAboveCondition::Evaluate() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // The pointer is tested first, so a missing profile is never dereferenced. With a level of 1,
    // difficulty 2 passes and difficulty 1 does not.
    return profile && profile->GetDifficulty() > m_difficultyLevel;
}

bool CIsDifficultyBelowCondition::Evaluate() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // A difficulty equal to the level satisfies neither this test nor the one above: level 2 with
    // difficulty 2 gives false in both.
    return profile && profile->GetDifficulty() < m_difficultyLevel;
}

bool CCEContentEnabledCondition::Evaluate() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    return profile && profile->IsCEContentEnabled();
}

bool CExtrasEnabledCondition::Evaluate() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    return profile && profile->IsExtrasEnabled();
}

// --- tutorials -------------------------------------------------------------------------------

bool CIsTutorialActiveCondition::Evaluate() {
    std::shared_ptr<CHierarchyObject> tutorial = GameModeConditionsFile::ResolveTutorial(m_tutorial);
    return tutorial && tutorial->IsVisibleInHierarchy();
}

bool CIsTutorialFinishedCondition::Evaluate() {
    // Unlike the active test, this one does not ask for a class name; an object qualifies when the
    // cache's cast yields an ITutorialObject.
    std::shared_ptr<ITutorialObject> tutorial = m_cache.Cast(ResolveObject(m_tutorial));
    return tutorial && tutorial->IsFinished();
}

// --- the project -----------------------------------------------------------------------------

bool CIsInMainMenuCondition::Evaluate() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    if (!project)
        return IsReversed();
    return project->GetCurrentHierarchyKind() == GameModeConditionsFile::kMainMenuKind;
}

bool CIsOpenedFromMainMenuCondition::Evaluate() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    if (!project)
        return IsReversed();
    return project->IsOpenedFromMainMenu();
}

bool CIsCECondition::Evaluate() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    // A missing project gives false here, not "Reverse" as in the two main-menu tests, so the
    // reversed condition then holds.
    return project && project->IsCE();
}

} // namespace Orvex
