// CFullscreenZoomSwitcher: leads to a full-screen view of something in the
// location (a place of its own in the project). A new one shows the
// close-up cursor and no hover text; it glimmers like any game object,
// switches even while the player holds an item, and is not a place of the
// diary map. With "Turn off glimmering after visit" (bit 30) set, its
// glimmer stops once the switch is taken.
#pragma once

#include "game/zoom/LocationSwitcher.h"

namespace Orvex {

class CFullscreenZoomSwitcher : public CLocationSwitcher {
    ORVEX_CLASS(CFullscreenZoomSwitcher, CLocationSwitcher)
public:
    CFullscreenZoomSwitcher();
    ~CFullscreenZoomSwitcher() override;

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    bool CanGlimmer() override { return CGameObject::CanGlimmer(); }
    void DoSwitchTarget() override;
    bool IsOnDiaryMap() override { return false; }
    bool CanSwitch() override { return true; }
};

} // namespace Orvex
