// Actions that reach other objects by name or reference: triggering a
// custom action, calling a script method ("Function", "Solve",
// "ReceiveCustomValue", an active element's "SetState"), pointing a
// hierarchy switcher at another hierarchy, and the debug-log action.
//
// The custom actions are no actions: named objects carrying an "OnTrigger"
// list that trigger actions (and the magic-square mini-game) fire.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>
#include <string>

namespace Orvex {

// "Only Once" and "Was executed" are bits of the flags word; "Was executed"
// is saved with the hierarchy, so a spent custom action stays spent.
class CCustomAction : public CHierarchyObject {
    ORVEX_LOGIC_CLASS(CCustomAction, CHierarchyObject)
public:
    static constexpr uint32_t kOnlyOnceBit = 0x1;
    static constexpr uint32_t kWasExecutedBit = 0x2;

    // Fires "OnTrigger" unless the action is spent; a real (not probing)
    // trigger of an "Only Once" action spends it, whatever the list did.
    virtual bool Trigger(bool probe);
};

// The magic-square mini-game's line action: the same fields and trigger,
// a class of its own (a reference to CCustomAction does not take it), whose
// two flags are bits 10 and 11 of the flags word. The board runs it with
// Execute.
class CMagicSquareCustomAction : public CHierarchyObject {
    ORVEX_LOGIC_CLASS(CMagicSquareCustomAction, CHierarchyObject)
public:
    static constexpr uint32_t kOnlyOnceBit = 0x400;
    static constexpr uint32_t kWasExecutedBit = 0x800;

    virtual bool Trigger(bool probe);
    // The same as Trigger.
    bool Execute(bool probe) { return Trigger(probe); }
    bool IsOnlyOnce() const { return (GetCustomWord() & kOnlyOnceBit) != 0; }
    bool WasExecuted() const { return (GetCustomWord() & kWasExecutedBit) != 0; }
};

// Triggers "Custom action"; its probe descends into the custom action's
// list without spending it.
class CTriggerAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CTriggerAction, CActionLogic)
public:
    bool DoAction() override;
    bool Probe() override { return DoAction(); }

    reference_ptr<CCustomAction> m_customAction;
};

// Calls the method "Function" of "Object", which must take and return
// nothing; false when there is none.
class CCallFunctionAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CCallFunctionAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_object;
    std::string m_function;
};

// Calls the method "Solve" of "Target" when it has one; true once the
// target resolves.
class CSolveAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSolveAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;
};

// Hands "Value" to the method "ReceiveCustomValue" of "Target"; always
// true, and never counts in a probe.
class CSendValueAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSendValueAction, CActionLogic)
public:
    bool DoAction() override;
    bool IsAvailable() override { return false; }

    std::string m_value;
    reference_ptr<CHierarchyObject> m_target;
};

// Switches the active element "Target" to "State" (its script method
// "SetState" with the state and "Resize after change").
class CSetStateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetStateAction, CActionLogic)
public:
    bool DoAction() override;
    // Counts when "Target" resolves to an active element.
    bool IsAvailable() override;

    reference_ptr<CHierarchyObject> m_target;
    bool m_resize = true;
    std::string m_state = "Default";

private:
    std::shared_ptr<IHierarchyObject> ResolveElement() const;
};

// Writes the identifier of "New Target" (a project hierarchy entry) into
// the "Target" property of the hierarchy switcher "Switcher".
class CSetSwitchTargetAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetSwitchTargetAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<IHierarchyObject> m_switcher;
    reference_ptr<IHierarchyObject> m_newTarget;
};

// Carries a log level and text for the editor; answers true and logs
// nothing.
class CLogDebugInfoAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CLogDebugInfoAction, CActionLogic)
public:
    bool DoAction() override { return true; }

    int32_t m_logLevel = 1;
    std::string m_logText;
};

} // namespace Orvex
