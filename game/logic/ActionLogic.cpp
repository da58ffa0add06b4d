/*
 * Runs an action when its conditions hold, or, in probe mode, finds out whether some action could
 * be run without running it. Fire is the entry point for both: it checks the conditions, then
 * either calls DoAction or consults IsAvailable and the probe. The probe's mode, result and visit
 * table are one state shared by all actions, so a search has to be reset before it starts. The
 * remaining functions find the object an action applies to and draw random numbers.
 */
#include "game/logic/ActionLogic.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/logic/LogicReferences.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/ILogicObject.h"
#include "gui/widgets/Widget.h"

namespace Orvex {

namespace ActionLogicFile {
namespace {

// Registration, evaluation and IsAvailable all look the list up by this name, so they have to
// share it.
const char* const kConditionsList = "Conditions";

struct SProbeState {
    bool mode = false;
    bool found = false;
    CActionLogic::ProbeVisitMap visits;
};

// Built on first use and common to every action, which is how a find in one action ends the search
// in the others.
SProbeState& Probe() {
    static SProbeState state;
    return state;
}

} // namespace
} // namespace ActionLogicFile

ORVEX_REGISTER_CLASS(CActionLogic, kActionLogicClassFlags) {
    b.Flag("All conditions must be true", &CActionLogic::m_customWord, kAllConditionsBit)
        .Desc("Indicates that all of the conditions must be true to fire the action.");
    b.ConditionList("", ActionLogicFile::kConditionsList);
}

CActionLogic::CActionLogic() { m_customWord |= kAllConditionsBit; }

CActionLogic::~CActionLogic() = default;

void CActionLogic::SetAllConditionsMustBeTrue(bool on) {
    m_customWord = on ? (m_customWord | kAllConditionsBit) : (m_customWord & ~kAllConditionsBit);
}

bool CActionLogic::Fire() {
    // An action reached again from its own firing returns false here instead of recursing.
    if (m_firing)
        return false;
    // The firing may drop the last other owner of the action (a list that
    // deletes its own holder): keep it alive until the scope ends.
    const std::shared_ptr<CHierarchyObject> keepAlive = GetSelfObject();
    // Declared after keepAlive and therefore destroyed before it, so the scope ends while the
    // action still exists.
    FiringScope firing(*this);
    if (!CheckConditions())
        return false;
    ActionLogicFile::SProbeState& probe = ActionLogicFile::Probe();
    if (!probe.mode)
        return DoAction();
    // One find is enough; later actions report success without being examined.
    if (probe.found)
        return true;
    if (IsAvailable()) {
        probe.found = true;
        return true;
    }
    // Actions fired from inside IsAvailable may have found one meanwhile.
    if (probe.found)
        return true;
    // Not the state accessor in ActionLogicFile, which needs its qualifier here.
    return Probe();
}

bool CActionLogic::CheckConditions() {
    return EvaluateConditions(ActionLogicFile::kConditionsList, GetAllConditionsMustBeTrue());
}

// One matching condition suffices, whatever the all-conditions flag says: it must be an
// item-picked condition, neither reversed nor a bad-item one, and its item must resolve.
bool CActionLogic::IsAvailable() {
    for (const auto& entry : CollectNamedObjects(*this, ActionLogicFile::kConditionsList)) {
        std::shared_ptr<CItemPickedCondition> picked = SceneCast<CItemPickedCondition>(entry);
        if (picked && !picked->IsReversed() && !picked->IsBadItemCondition() && picked->ResolveItem())
            return true;
    }
    return false;
}

std::shared_ptr<ILogicObject> CActionLogic::GetOwnerLogicObject() {
    // The walk starts at the parent. The logic test comes before the widget test, so a widget that
    // is itself a logic object is returned, while a plain widget ends the search with null.
    for (std::shared_ptr<IHierarchyObject> object = GetParent(); object; object = object->GetParent()) {
        if (std::shared_ptr<ILogicObject> logic = std::dynamic_pointer_cast<ILogicObject>(object))
            return logic;
        if (SceneCast<CWidget>(object))
            return nullptr;
    }
    return nullptr;
}

std::shared_ptr<CWidget> CActionLogic::GetTargetOrOwner(const reference_ptr<CWidget>& target) {
    // Only a null id falls back to the owner. A target that was set but no longer resolves gives
    // null, so the action does not silently act on its owner.
    if (target.GetGuid() == GetNullObjectId())
        return std::dynamic_pointer_cast<CWidget>(GetOwnerLogicObject());
    return target.lock();
}

std::shared_ptr<CHierarchyObject> CActionLogic::GetMinigameTargetOrOwner(const base_reference_ptr& target) {
    // Makes the same choice between target and owner as GetTargetOrOwner, but the result must also
    // pass the class check below.
    std::shared_ptr<IHierarchyObject> object = target.GetGuid() == GetNullObjectId()
                                                   ? std::dynamic_pointer_cast<IHierarchyObject>(GetOwnerLogicObject())
                                                   : ResolveObject(target);
    if (!IsOfClassNamed(object.get(), "CBaseMinigame"))
        return nullptr;
    return SceneCast<CHierarchyObject>(object);
}

void CActionLogic::SetProbeMode(bool on) { ActionLogicFile::Probe().mode = on; }

bool CActionLogic::IsProbeMode() { return ActionLogicFile::Probe().mode; }

// Leaves the mode as it is; switching that is up to SetProbeMode.
void CActionLogic::ResetProbe() {
    ActionLogicFile::Probe().found = false;
    ActionLogicFile::Probe().visits.clear();
}

bool CActionLogic::WasActionFound() { return ActionLogicFile::Probe().found; }

CActionLogic::ProbeVisitMap& CActionLogic::ProbeVisitTable() { return ActionLogicFile::Probe().visits; }

float RandomRange(float a, float b) {
    // The remainder is at most 9999, so the unit stays below 1 and moves in steps of 1/10000. For
    // a = 2 and b = 6 a remainder of 2500 gives 0.25 and a result of 3.
    const long double unit = static_cast<long double>(OrvexRand() % 10000) / 10000.0L;
    return static_cast<float>(static_cast<long double>(a) + unit * (static_cast<long double>(b) - a));
}

} // namespace Orvex
