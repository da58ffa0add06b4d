// CIsExtrasCondition: the game's own condition on the edition content being
// played: the project's current game content is the extras. Without a
// project the test answers false, so reversed the condition holds.
#pragma once

#include "game/logic/Condition.h"

namespace Orvex {

class CIsExtrasCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsExtrasCondition, CCondition)
public:
    // The game content type of the extras.
    static constexpr int32_t kExtrasContentType = 2;

    bool Evaluate() override;
};

} // namespace Orvex
