// CGameObject: a logic object the player interacts with (items, item
// boxes, active elements, mini-games).
#pragma once

#include "game/objects/LogicObject.h"

namespace Orvex {

class CGameObject : public CLogicObject {
    ORVEX_CLASS(CGameObject, CLogicObject)
public:
    // Visible in its hierarchy, accepting input and enabled.
    bool IsReady() override { return IsVisibleInHierarchy() && AcceptsInput() && IsEnabled(); }
};

} // namespace Orvex
