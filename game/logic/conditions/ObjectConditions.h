// Conditions on single scene objects: whether a target is active (the
// player can interact with it now) and what state active elements are in.
// A target that does not resolve makes each of them check false, reversed
// or not.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicReferences.h"

#include <string>

namespace Orvex {

class CWidget;
class IActiveElement;

// "Target" is active: a game object is ready (inside a close-up, judged as
// if the close-up were open), another logic object is ready, any other
// widget accepts input.
class CIsActiveCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsActiveCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CWidget> m_target;
};

// The current state of "Active Element" is "State name" (case-sensitive).
// The editor hears of "State name" after the load and whenever "Active
// Element" changes, so that it can offer the element's states.
class CIsAEInStateCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsAEInStateCondition, CCondition)
public:
    bool Evaluate() override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Hands this object and its "State name" property to the editor-mode
    // listeners.
    void NotifyStateNameChanged();

    reference_ptr<CHierarchyObject> m_activeElement;
    std::string m_stateName = "Default";

private:
    InterfaceCache<IActiveElement> m_elementCache;
};

// "Target A" and "Target B" are in the same state ("Equal" on) or in
// different states ("Equal" off).
class CCompareStatesCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CCompareStatesCondition, CCondition)
public:
    static constexpr uint32_t kEqualBit = 0x2;

    CCompareStatesCondition();
    bool Evaluate() override;

    bool IsEqualWanted() const { return (GetCustomWord() & kEqualBit) != 0; }
    void SetEqualWanted(bool on);

    reference_ptr<CHierarchyObject> m_targetA;
    reference_ptr<CHierarchyObject> m_targetB;

private:
    InterfaceCache<IActiveElement> m_cacheA;
    InterfaceCache<IActiveElement> m_cacheB;
};

} // namespace Orvex
