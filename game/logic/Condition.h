// CCondition: the base of every scripted condition. Conditions are scene
// objects gathered in condition lists ("Conditions" of an action); lists
// call only Check, which is the condition's test (Evaluate) negated when
// "Reverse" is set. The base test answers "Reverse" itself, so a condition
// without a test of its own checks false either way.
#pragma once

#include "game/logic/LogicClass.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>

namespace Orvex {

class CCondition : public CHierarchyObject {
    ORVEX_LOGIC_CLASS(CCondition, CHierarchyObject)
public:
    // "Reverse": a bit of the flags word. Subclasses' own bool fields take
    // the bits above it.
    static constexpr uint32_t kReverseBit = 0x1;

    CCondition();
    ~CCondition() override;

    virtual bool Check();
    virtual bool Evaluate() { return IsReversed(); }

    void RefreshGraphics() override {}

    bool IsReversed() const { return (GetCustomWord() & kReverseBit) != 0; }
    void SetReversed(bool on) {
        SetCustomWord(on ? (GetCustomWord() | kReverseBit) : (GetCustomWord() & ~kReverseBit));
    }
};

} // namespace Orvex
