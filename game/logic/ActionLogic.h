// CActionLogic: the base of every scripted action.
//
// Actions are scene objects gathered in the action lists of named events
// (the children of the owner's child named after the event, then the
// owner's children named "<event>_..."), collected afresh at every firing.
// Each action runs only through Fire: its own "Conditions" first, then its
// body (DoAction), which answers whether it did its work.
//
// Probe mode: the hint system and the inventory ask whether clicking an
// object, or using the held item on it, would do something that counts.
// They switch the probe mode on, reset the probe, fire the event lists in
// question and read WasActionFound. In probe mode no body runs: an action
// whose conditions hold either counts (IsAvailable; it sets the found flag)
// or answers its Probe, which flow actions use to descend into the lists
// they hold. Once the found flag is set, every later action whose
// conditions hold answers true at once.
//
// Re-entry: lists may fire an action again while it is still being fired
// (a group whose list holds a trigger of the custom action that holds the
// group). Such a nested firing answers false and does nothing, in both
// modes; the outer run goes on.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/LogicClass.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Orvex {

class CWidget;
class ILogicObject;

class CActionLogic : public CHierarchyObject {
    ORVEX_LOGIC_CLASS(CActionLogic, CHierarchyObject)
public:
    // "All conditions must be true": a bit of the flags word.
    static constexpr uint32_t kAllConditionsBit = 0x1;

    // Visit counts of the probe's descent into nested lists, keyed by the
    // action's identity (weakly: the key outlives no object).
    using ProbeVisitMap = std::map<std::weak_ptr<CActionLogic>, int32_t, std::owner_less<std::weak_ptr<CActionLogic>>>;

    CActionLogic();
    ~CActionLogic() override;

    // Runs the action: false when its conditions fail or when the action is
    // already being fired further up the call stack; otherwise the body's
    // answer, or in probe mode whether it counts or its probe answers.
    bool Fire();
    // Whether the action is being fired (or runs a list of its own) now.
    bool IsFiring() const { return m_firing; }

    // Whether the action counts for a probe: the first entry of
    // "Conditions" that is an item-picked condition with its item resolving,
    // "Reverse" off and "Is bad Item condition" off makes it count.
    virtual bool IsAvailable();
    // The action's work; true when it did what it is for.
    virtual bool DoAction() { return false; }
    // What a probe runs for an action that holds and does not count.
    virtual bool Probe() { return true; }
    // "Conditions" under "All conditions must be true".
    virtual bool CheckConditions();
    // The nearest logic object above the action; the walk stops (empty) at
    // a widget that is not a logic object.
    virtual std::shared_ptr<ILogicObject> GetOwnerLogicObject();

    // Actions draw nothing and are never picked.
    void RefreshGraphics() override {}
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override { return nullptr; }

    bool GetAllConditionsMustBeTrue() const { return (GetCustomWord() & kAllConditionsBit) != 0; }
    void SetAllConditionsMustBeTrue(bool on);

    // The widget a target reference names; an empty reference (all-zero
    // identifier) means the owner. A reference to an object that no longer
    // exists answers empty, not the owner.
    std::shared_ptr<CWidget> GetTargetOrOwner(const reference_ptr<CWidget>& target);
    // The same for a mini-game reference: the answer only when it is a
    // mini-game (class "CBaseMinigame").
    std::shared_ptr<CHierarchyObject> GetMinigameTargetOrOwner(const base_reference_ptr& target);

    // --- probe state (process-wide) ----------------------------------------------------
    static void SetProbeMode(bool on);
    static bool IsProbeMode();
    // Clears the found flag and the visit table; the mode stays.
    static void ResetProbe();
    static bool WasActionFound();
    static ProbeVisitMap& ProbeVisitTable();

protected:
    // Marks the action as being fired for the scope's lifetime, so that a
    // firing of it from inside answers false. Used by Fire, and by actions
    // that run their lists outside Fire (a delay's countdown).
    class FiringScope {
    public:
        explicit FiringScope(CActionLogic& action) : m_action(action), m_previous(action.m_firing) {
            action.m_firing = true;
        }
        ~FiringScope() { m_action.m_firing = m_previous; }
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;

    private:
        CActionLogic& m_action;
        bool m_previous;
    };

private:
    bool m_firing = false;
};

// a + (r mod 10000) / 10000 * (b - a) for one number r of the engine's
// generator: from a inclusive towards b exclusive, also when b < a.
float RandomRange(float a, float b);

} // namespace Orvex
