/*
 * Binds "Reverse" to bit 0x1 of the flags word; Check runs the virtual test first and negates its
 * answer afterwards.
 */
#include "game/logic/Condition.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCondition, kConditionClassFlags) { b.Flag("Reverse", &CCondition::m_customWord, kReverseBit); }

CCondition::CCondition() = default;

CCondition::~CCondition() = default;

bool CCondition::Check() {
    const bool answer = Evaluate();
    return IsReversed() ? !answer : answer;
}

} // namespace Orvex
