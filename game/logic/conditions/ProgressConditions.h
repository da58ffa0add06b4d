// Conditions on how far the player has come: passed mini-games and
// hidden-object instances, played cut-scenes, used-up and shown close-ups,
// diary objective states, visited locations, the profile's progress
// counter, the first run of the program and saved games.
//
// A reference that does not resolve makes the object conditions check
// false, reversed or not. The game-progress and saved-game conditions test
// false without a profile manager or active profile (so reversed they
// hold); the first-run condition tests true without a manager.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicReferences.h"

#include <cstdint>

namespace Orvex {

class ICutsceneInvoker;
class IDiaryObjective;
class IHOInstance;
class IMinigame;
class IZoomContent;

// The "Finished" flag of "Minigame".
class CMinigamePassedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CMinigamePassedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_minigame;

private:
    InterfaceCache<IMinigame> m_cache;
};

// "Ho instance" found at least as many items as it has to find.
class CHOPassedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CHOPassedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_instance;

private:
    InterfaceCache<IHOInstance> m_cache;
};

// The "Already played" flag of the cut-scene invoker "Cutscene".
class CCutscenePlayedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CCutscenePlayedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_cutscene;

private:
    InterfaceCache<ICutsceneInvoker> m_cache;
};

// The close-up content "Zoom": its "Expired Counter" is 0.
class CZoomFinishedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CZoomFinishedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_zoom;

private:
    InterfaceCache<IZoomContent> m_cache;
};

// The close-up content "Zoom" is shown.
class CZoomShownCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CZoomShownCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_zoom;

private:
    InterfaceCache<IZoomContent> m_cache;
};

// The state of the diary objective "Target" equals "Objective state".
class CObjectiveStateCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CObjectiveStateCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_target;
    int32_t m_objectiveState = 0;

private:
    InterfaceCache<IDiaryObjective> m_cache;
};

// The hierarchy the project holds for the location entry "Location" has
// been visited.
class CIsLocationVisitedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsLocationVisitedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_location;
};

// The active profile's progress counter of "Content Type" compared with
// "Reference Value" by "Compare Method": 0 less, 1 less or equal, 2 equal,
// 3 greater or equal, 4 greater; any other method is false.
class CGameProgressCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CGameProgressCondition, CCondition)
public:
    bool Evaluate() override;
    int32_t m_compareMethod = 0;
    int32_t m_contentType = 0;
    int32_t m_referenceValue = 0;
};

// The global profile file last loaded had no "First_Run" of 0 (or there was
// none).
class CFirstRunCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CFirstRunCondition, CCondition)
public:
    bool Evaluate() override;
};

// The active profile's saved game of "Content Type", or its backup copy,
// exists in the profile folder and verifies.
class CSaveExistsCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CSaveExistsCondition, CCondition)
public:
    bool Evaluate() override;
    int32_t m_contentType = 0;
};

} // namespace Orvex
