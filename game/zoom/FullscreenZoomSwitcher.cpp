/*
 * Gives a new switcher the close-up cursor without hover text, and lets the shared close-up code
 * finish after the base has taken the switch.
 */
#include "game/zoom/FullscreenZoomSwitcher.h"

#include "core/rtti/ClassRegistration.h"
#include "game/zoom/CloseUpSwitching.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CFullscreenZoomSwitcher, 0) {
    b.Flag("Turn off glimmering after visit", &CFullscreenZoomSwitcher::m_customWord,
           CloseUpSwitching::kTurnOffGlimmeringBit);
}

CFullscreenZoomSwitcher::CFullscreenZoomSwitcher() = default;

CFullscreenZoomSwitcher::~CFullscreenZoomSwitcher() = default;

void CFullscreenZoomSwitcher::OnCreatedInHierarchy(bool loadedFromFile) {
    CLocationSwitcher::OnCreatedInHierarchy(loadedFromFile);
    // A loaded switcher keeps its own settings; a new one must undo the hover text that the base
    // constructor turned on.
    if (!loadedFromFile) {
        CloseUpSwitching::ApplyCloseUpCursor(*this);
        SetContextText(false);
    }
}

void CFullscreenZoomSwitcher::DoSwitchTarget() {
    CLocationSwitcher::DoSwitchTarget();
    CloseUpSwitching::EndSwitch(*this);
}

} // namespace Orvex
