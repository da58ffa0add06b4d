// CGameObject: a logic object the player interacts with (items, item
// boxes, active elements, mini-games).
#pragma once

#include "game/objects/IGameObject.h"
#include "game/objects/LogicObject.h"

#include <cstdint>

namespace Orvex {

class CGameObject : public CLogicObject, public IGameObject {
    ORVEX_CLASS(CGameObject, CLogicObject)
public:
    // "No glimmering" in the flags word.
    static constexpr uint32_t kNoGlimmeringBit = 0x80000000u;

    // Visible in its hierarchy, accepting input and enabled.
    bool IsReady() override { return IsVisibleInHierarchy() && AcceptsInput() && IsEnabled(); }
    // Whether the hint system and the inventory may play their glimmering
    // cue on the object: ready and "No glimmering" clear.
    virtual bool CanGlimmer() { return IsReady() && !IsNoGlimmering(); }

    bool IsNoGlimmering() const { return (GetCustomWord() & kNoGlimmeringBit) != 0; }

    // The default activation takes input again ("No Input" off); the
    // deactivation makes the object ignore the pointer. Subclasses that
    // start and stop (mini-games) redefine both.
    void Activate() override { SetNoInput(false); }
    void Deactivate() override { SetNoInput(true); }
};

} // namespace Orvex
