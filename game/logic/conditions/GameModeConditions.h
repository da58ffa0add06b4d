// Conditions on the mode the game runs in: the active profile's difficulty,
// tutorial steps, the main menu, the edition and the bonus contents the
// player unlocked.
//
// Without a profile manager or active profile, expert mode checks false
// (false also reversed); the other profile conditions test false (reversed
// they hold). Without a project, the main-menu conditions check false and
// the edition condition tests false. An unresolved "Tutorial" tests false.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicReferences.h"

#include <cstdint>

namespace Orvex {

class ITutorialObject;

// The difficulty is 2 or 3 (both expert levels).
class CIsExpertModeOn : public CCondition {
    ORVEX_LOGIC_CLASS(CIsExpertModeOn, CCondition)
public:
    bool Evaluate() override;
};

// The difficulty is above "Difficulty Level" (strictly).
class CIsDifficultyAboveCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsDifficultyAboveCondition, CCondition)
public:
    bool Evaluate() override;
    int32_t m_difficultyLevel = 0;
};

// The difficulty is below "Difficulty Level" (strictly).
class CIsDifficultyBelowCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsDifficultyBelowCondition, CCondition)
public:
    bool Evaluate() override;
    int32_t m_difficultyLevel = 0;
};

// The tutorial step "Tutorial" is visible with all its ancestors.
class CIsTutorialActiveCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsTutorialActiveCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_tutorial;
};

// The tutorial step "Tutorial" is finished.
class CIsTutorialFinishedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsTutorialFinishedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_tutorial;

private:
    InterfaceCache<ITutorialObject> m_cache;
};

// The project's current hierarchy is the main menu. Out of it the test
// answers false, so reversed the condition holds there.
class CIsInMainMenuCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsInMainMenuCondition, CCondition)
public:
    bool Evaluate() override;
};

// The last switch entered a main-menu entry. Otherwise the test answers
// false, so reversed the condition holds.
class CIsOpenedFromMainMenuCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsOpenedFromMainMenuCondition, CCondition)
public:
    bool Evaluate() override;
};

// The project runs as the CE edition.
class CIsCECondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsCECondition, CCondition)
public:
    bool Evaluate() override;
};

// The active profile has the CE content unlocked.
class CCEContentEnabledCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CCEContentEnabledCondition, CCondition)
public:
    bool Evaluate() override;
};

// The active profile has the extras unlocked.
class CExtrasEnabledCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CExtrasEnabledCondition, CCondition)
public:
    bool Evaluate() override;
};

} // namespace Orvex
