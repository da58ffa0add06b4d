/*
 * Runs other actions: after a countdown, by chance, as a group or depending on conditions, and
 * also operates switcher objects. The delay is the one that lasts beyond its own run: DoAction
 * arms a countdown, Update runs it down, and each elapse fires the list and may arm the next
 * round. Its counting bit, time left and replays left together describe where it stands, and
 * finishing early plays through the same elapse step.
 */
#include "game/logic/actions/FlowActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Random.h"
#include "game/logic/LogicReferences.h"

namespace Orvex {

namespace FlowActionsFile {
namespace {

// Used both to register the lists and to look them up by name, so that the two cannot drift apart.
const char* const kEventsGroup = "Events";
const char* const kActionsList = "Actions";
const char* const kConditionsList = "Conditions";

} // namespace
} // namespace FlowActionsFile

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CDelayAction) {
    b.Field("Delay", &CDelayAction::m_delay);
    b.Field("Interval const", &CDelayAction::m_intervalConst).Flags(FIELDFLAG_MARKED);
    b.Field("Interval var", &CDelayAction::m_intervalVar).Flags(FIELDFLAG_MARKED);
    b.Field("Replay number", &CDelayAction::m_replayNumber).Flags(FIELDFLAG_MARKED);
    b.Flag("Looped", &CDelayAction::m_customWord, kLoopedBit).Flags(FIELDFLAG_MARKED);
    b.Event("", FlowActionsFile::kActionsList).Flags(FIELDFLAG_READ_ONLY);
    // This field and the two after it are running state, not settings: the delay itself rewrites
    // them as it starts, elapses and repeats.
    b.Field("m_TimeLeftToFire", &CDelayAction::m_timeLeftToFire).Flags(FIELDFLAG_MARKED);
    b.Flag("m_Counting", &CDelayAction::m_customWord, kCountingBit).Flags(FIELDFLAG_MARKED);
    b.Field("m_ReplaysLeft", &CDelayAction::m_replaysLeft).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_ACTION(CRandomAction) {
    b.Event(FlowActionsFile::kEventsGroup, FlowActionsFile::kActionsList).Flags(FIELDFLAG_READ_ONLY);
}

ORVEX_REGISTER_ACTION(CGroupAction) {
    b.Event(FlowActionsFile::kEventsGroup, FlowActionsFile::kActionsList).Flags(FIELDFLAG_READ_ONLY);
}

ORVEX_REGISTER_ACTION(CIfElseAction) {
    // DoAction picks its list by these same two names, spelled out again there; a rename has to be
    // made in both places.
    b.Event(FlowActionsFile::kEventsGroup, "On True Actions").Flags(FIELDFLAG_READ_ONLY);
    b.Event(FlowActionsFile::kEventsGroup, "On False Actions").Flags(FIELDFLAG_READ_ONLY);
}

ORVEX_REGISTER_ACTION(CSwitchAction) { b.Field("Target", &CSwitchAction::m_target); }

// --- delay ---------------------------------------------------------------------------------------

void CDelayAction::SetLooped(bool on) {
    m_customWord = on ? (m_customWord | kLoopedBit) : (m_customWord & ~kLoopedBit);
}

void CDelayAction::SetCounting(bool on) {
    m_customWord = on ? (m_customWord | kCountingBit) : (m_customWord & ~kCountingBit);
}

// Writes remaining only when it answers true. The value is the time to the next run, not the total
// over all replays left.
bool CDelayAction::IsAnimating(float& remaining) {
    if (!IsCounting())
        return false;
    remaining = m_timeLeftToFire;
    return true;
}

void CDelayAction::FinishAnimations() {
    CActionLogic::FinishAnimations();
    if (!IsCounting())
        return;
    // Runs once, then again while a countdown with replays left follows;
    // the run the last countdown would have made is dropped.
    do {
        // Started with 2 replays, this runs the list twice: the first pass leaves 1 replay, the
        // second leaves 0 and ends the loop. An endless loop has no replays to count, so it runs
        // once and stops here instead of spinning forever.
        ElapseGuarded();
    } while (IsCounting() && m_replaysLeft > 0);
    SetCounting(false);
}

void CDelayAction::Update(float timeStep) {
    CActionLogic::Update(timeStep);
    if (!IsCounting())
        return;
    m_timeLeftToFire -= timeStep;
    // One run per update at most: what a long step overshoots is dropped.
    if (m_timeLeftToFire <= 0.0f)
        ElapseGuarded();
}

bool CDelayAction::DoAction() {
    // Firing a delay that is still counting first plays out its pending runs, then starts over.
    if (IsCounting())
        FinishAnimations();
    // Has to follow the early finish above, which still counts down the old replays.
    m_replaysLeft = m_replayNumber;
    // A delay of exactly zero fires within this call; when looped, the elapse step still arms the
    // next countdown.
    if (m_delay == 0.0f) {
        OnDelayElapsed();
        return true;
    }
    SetCounting(true);
    m_timeLeftToFire = m_delay;
    return true;
}

// Goes through the list at once, without waiting and without touching the countdown.
bool CDelayAction::Probe() {
    std::shared_ptr<CActionLogic> self = std::static_pointer_cast<CActionLogic>(GetSelfObject());
    ProbeVisitMap& visits = ProbeVisitTable();
    auto [entry, added] = visits.try_emplace(self, 0);
    // The first visit enters the delay with 0 and is not counted; each later one adds 1. Were the
    // limit 3, four visits would pass and the fifth would answer false, which ends a probe through
    // delays that fire each other in a circle.
    if (!added && ++entry->second > kMaxProbeVisits)
        return false;
    FireActions();
    return true;
}

void CDelayAction::OnDelayElapsed() {
    FireActions();
    // Cleared only after the list has run, so a delay whose countdown led here still reports
    // itself as counting to the actions it fires.
    SetCounting(false);
    if (!IsLooped())
        return;
    // A replay number of 0 or less loops without end. With 2, the list runs three times: once
    // after the first delay and once for each replay.
    if (m_replayNumber > 0) {
        if (m_replaysLeft <= 0)
            return;
        // Spent when the next round is armed, not when it runs, so the count already stands at 0
        // during the last countdown.
        --m_replaysLeft;
    }
    SetCounting(true);
    // Later rounds do not use "Delay": with a constant of 2 and a variable part of 3, each wait is
    // drawn anew between 2 and 5 seconds.
    m_timeLeftToFire = RandomRange(m_intervalConst, m_intervalConst + m_intervalVar);
}

void CDelayAction::FireActions() {
    for (const auto& entry : CollectFieldList(*this, FlowActionsFile::kActionsList, std::string())) {
        // Entries that are not actions are passed over, and what an action answers does not stop
        // the ones after it.
        if (std::shared_ptr<CActionLogic> action = SceneCast<CActionLogic>(entry))
            action->Fire();
    }
}

void CDelayAction::ElapseGuarded() {
    // The list may delete the delay itself: keep it alive to the end.
    const std::shared_ptr<CHierarchyObject> keepAlive = GetSelfObject();
    // Declared after keepAlive because locals are destroyed in reverse order: the scope ends while
    // the delay it refers to is still alive.
    FiringScope firing(*this);
    OnDelayElapsed();
}

// --- random, group, if-else ------------------------------------------------------------------------

bool CRandomAction::DoAction() {
    std::vector<std::shared_ptr<IHierarchyObject>> list =
        CollectFieldList(*this, FlowActionsFile::kActionsList, FlowActionsFile::kEventsGroup);
    if (list.empty())
        return false;
    // Relies on the empty check above, as a modulo by zero is undefined. A draw of 7 over 3
    // entries picks index 1.
    const size_t index = static_cast<size_t>(OrvexRand()) % list.size();
    std::shared_ptr<CActionLogic> action = SceneCast<CActionLogic>(list[index]);
    // There is no second draw: an entry that is not an action makes the run fail.
    return action && action->Fire();
}

// Answers true whatever the fired actions answer, and also for an empty list.
bool CGroupAction::DoAction() {
    FireEventActions(FlowActionsFile::kActionsList);
    return true;
}

// Shared by running and availability, so both judge by the same list and the same setting for how
// conditions combine.
bool CIfElseAction::ConditionsHold() {
    return EvaluateConditions(FlowActionsFile::kConditionsList, GetAllConditionsMustBeTrue());
}

bool CIfElseAction::DoAction() {
    // The conditions are judged afresh at each run, and one of the two lists is fired, not both.
    FireEventActions(ConditionsHold() ? "On True Actions" : "On False Actions");
    return true;
}

bool CIfElseAction::IsAvailable() { return ConditionsHold() && CActionLogic::IsAvailable(); }

// --- switch ----------------------------------------------------------------------------------------

bool CSwitchAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    if (IsOfClassNamed(target.get(), "CHierarchySwitcher")) {
        // The method is called by its registered name, so renaming it in the switcher's class
        // would not show up when compiling. The answer does not depend on what the call did.
        CallPlainMethod(*target, "SwitchToTarget");
        return true;
    }
    if (IsOfClassNamed(target.get(), "CZoomSwitcher")) {
        CallPlainMethod(*target, "OpenZoom");
        return true;
    }
    return false;
}

// Tests only that the target is alive, not its class: an available action still answers false when
// the target is neither kind of switcher.
bool CSwitchAction::IsAvailable() { return m_target.lock() != nullptr; }

} // namespace Orvex
