// CMinigameSwitcher: leads into a mini-game. It shows the close-up cursor
// (given to a new switcher, and once to one read with "FixedSwitcher"
// clear), glimmers like any game object, is not a place of the diary map,
// and switches whatever its "Conditions" say and even while the player
// holds an item. With "Turn off glimmering after visit" (bit 30) set, its
// glimmer stops once the switch is taken.
#pragma once

#include "scene/scenarios/HierarchySwitcher.h"

namespace Orvex {

class CMinigameSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(CMinigameSwitcher, CHierarchySwitcher)
public:
    CMinigameSwitcher();
    ~CMinigameSwitcher() override;

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    bool CanGlimmer() override { return CGameObject::CanGlimmer(); }
    void DoSwitchTarget() override;
    bool IsOnDiaryMap() override { return false; }
    bool CheckConditions() override { return true; }
    bool CanSwitch() override { return true; }
};

} // namespace Orvex
