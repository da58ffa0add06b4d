/*
 * Lets one action set off something in another object: a custom action's events, a function bound
 * by name, a state change or a new switch target. Most bodies follow one path: resolve the
 * reference, bind the function by its name and signature, then call it with call info. The two
 * custom-action classes share their registration and trigger through templates, with their state
 * kept as bits in the flags word. What counts as failure differs between the actions, so their
 * return values are not interchangeable.
 */
#include "game/logic/actions/SignalActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Property.h"
#include "game/logic/LogicReferences.h"

namespace Orvex {

namespace SignalActionsFile {
namespace {

// Field flag and attribute of choice fields (read by the editor only).
constexpr uint32_t kChoiceFieldFlag = 0x40;

// The fields both custom-action classes register, over their own bits.
template <class C>
void RegisterCustomActionFields(ClassBuilder<C>& b, uint32_t CRttiClass::*word) {
    // The caller passes the pointer to the word, because the member is reachable from a class's
    // own registration; the bit values come from C.
    b.Event("Events", "OnTrigger").Flags(FIELDFLAG_READ_ONLY);
    b.Flag("Only Once", word, C::kOnlyOnceBit);
    b.Flag("Was executed", word, C::kWasExecutedBit).Flags(FIELDFLAG_MARKED);
}

// The trigger both custom-action classes share.
template <class C>
bool TriggerCustomAction(C& custom, bool probe) {
    const uint32_t word = custom.GetCustomWord();
    const bool onlyOnce = (word & C::kOnlyOnceBit) != 0;
    // With "Only Once" set, the first real trigger fires and sets the executed bit, and the second
    // stops here with false. Without it, the executed bit is neither tested nor set.
    if (onlyOnce && (word & C::kWasExecutedBit) != 0)
        return false;
    const bool fired = custom.FireEventActions("OnTrigger");
    // A probe leaves the bit alone, so it does not use up the single run. The word is read again
    // because the fired actions may have changed it; writing back the earlier copy would lose
    // their changes. The bit is set whatever FireEventActions answered.
    if (!probe && onlyOnce)
        custom.SetCustomWord(custom.GetCustomWord() | C::kWasExecutedBit);
    return fired;
}

// The object the reference names when it is of the class.
std::shared_ptr<IHierarchyObject> ResolveOfClass(const base_reference_ptr& reference, const char* className) {
    std::shared_ptr<IHierarchyObject> object = ResolveObject(reference);
    // Null stands for both an unresolved reference and an object of another class, so callers need
    // one test.
    return IsOfClassNamed(object.get(), className) ? object : nullptr;
}

} // namespace
} // namespace SignalActionsFile

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CCustomAction) { SignalActionsFile::RegisterCustomActionFields(b, &CCustomAction::m_customWord); }

ORVEX_REGISTER_ACTION(CMagicSquareCustomAction) {
    SignalActionsFile::RegisterCustomActionFields(b, &CMagicSquareCustomAction::m_customWord);
}

ORVEX_REGISTER_ACTION(CTriggerAction) {
    b.Field("Custom action", &CTriggerAction::m_customAction).Desc("Select a CustomAction to be fired by this action.");
}

ORVEX_REGISTER_ACTION(CCallFunctionAction) {
    b.Field("Object", &CCallFunctionAction::m_object);
    b.Field("Function", &CCallFunctionAction::m_function).Flags(SignalActionsFile::kChoiceFieldFlag).Extra(0);
}

ORVEX_REGISTER_ACTION(CSolveAction) { b.Field("Target", &CSolveAction::m_target); }

ORVEX_REGISTER_ACTION(CSendValueAction) {
    b.Field("Value", &CSendValueAction::m_value);
    b.Field("Target", &CSendValueAction::m_target);
}

ORVEX_REGISTER_ACTION(CSetStateAction) {
    b.Field("Target", &CSetStateAction::m_target);
    b.Field("Resize after change", &CSetStateAction::m_resize);
    b.Field("State", &CSetStateAction::m_state).Flags(SignalActionsFile::kChoiceFieldFlag).Extra(0);
}

ORVEX_REGISTER_ACTION(CSetSwitchTargetAction) {
    b.Field("Switcher", &CSetSwitchTargetAction::m_switcher);
    b.Field("New Target", &CSetSwitchTargetAction::m_newTarget);
}

ORVEX_REGISTER_ACTION(CLogDebugInfoAction) {
    b.Field("Log level", &CLogDebugInfoAction::m_logLevel)
        .Desc("An arbitrary number to be associated with the log message.");
    b.Field("Log text", &CLogDebugInfoAction::m_logText)
        .Desc("Message text to be logged, when this action is invoked.");
}

// --- custom actions and their trigger ------------------------------------------------------------

bool CCustomAction::Trigger(bool probe) { return SignalActionsFile::TriggerCustomAction(*this, probe); }

bool CMagicSquareCustomAction::Trigger(bool probe) { return SignalActionsFile::TriggerCustomAction(*this, probe); }

bool CTriggerAction::DoAction() {
    std::shared_ptr<CCustomAction> custom = m_customAction.lock();
    // Handing on the probe mode keeps a probe of this action from marking the custom action as
    // executed.
    return custom && custom->Trigger(IsProbeMode());
}

// --- calls -------------------------------------------------------------------------------------------

bool CCallFunctionAction::DoAction() {
    std::shared_ptr<CHierarchyObject> object = m_object.lock();
    Function<void()> call;
    // The object is tested before binding. A function name the object cannot bind gives false and
    // nothing is called.
    if (!object || !object->BindFunction(m_function, call))
        return false;
    call(SEventCallInfo{});
    return true;
}

bool CSolveAction::DoAction() {
    std::shared_ptr<CHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    Function<void()> solve;
    // A target without a "Solve" function still counts as success; a missing target alone gives
    // false.
    if (target->BindFunction("Solve", solve))
        solve(SEventCallInfo{GetSelf()});
    return true;
}

bool CSendValueAction::DoAction() {
    std::shared_ptr<CHierarchyObject> target = m_target.lock();
    Function<void(const std::string&)> receive;
    // Here even a missing target is no failure: the value is dropped and the answer stays true.
    if (target && target->BindFunction("ReceiveCustomValue", receive))
        receive(SEventCallInfo{GetSelf()}, m_value);
    return true;
}

// --- state and switch target -------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CSetStateAction::ResolveElement() const {
    return SignalActionsFile::ResolveOfClass(m_target, "CActiveElement");
}

bool CSetStateAction::DoAction() {
    std::shared_ptr<IHierarchyObject> element = ResolveElement();
    Function<bool(const std::string&, bool)> setState;
    // False can mean no element or no matching function; past this point the answer is the one
    // SetState itself gives.
    if (!element || !element->BindFunction("SetState", setState))
        return false;
    return setState(SEventCallInfo{}, m_state, m_resize);
}

// Checks the element alone, so a probe can be true for a state that SetState would then refuse.
bool CSetStateAction::IsAvailable() { return ResolveElement() != nullptr; }

bool CSetSwitchTargetAction::DoAction() {
    std::shared_ptr<IHierarchyObject> switcher = SignalActionsFile::ResolveOfClass(m_switcher, "CHierarchySwitcher");
    std::shared_ptr<IHierarchyObject> target = SignalActionsFile::ResolveOfClass(m_newTarget, "CProject_Hierarchy");
    // Both ends must resolve before anything is written, so a failed run leaves the switcher's old
    // target in place.
    if (!switcher || !target)
        return false;
    std::shared_ptr<IProperty> property = switcher->FindProperty("Target", std::string());
    if (!property)
        return false;
    // The property receives the target's identifier, not a pointer, and is found by name, so the
    // switcher's concrete type is not needed here.
    property->SetGuid(target->GetId());
    return true;
}

} // namespace Orvex
