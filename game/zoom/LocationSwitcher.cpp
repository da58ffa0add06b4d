/*
 * Starts a new location switcher with its diary map flag, hover text and touch effects on; derived
 * switchers inherit these defaults, and the highlight is simply the touch effect.
 */
#include "game/zoom/LocationSwitcher.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CLocationSwitcher, 0) {
    b.CurrentGroup("Logic");
    b.Flag("Is On Diary Map", &CLocationSwitcher::m_customWord, CLocationSwitcher::kOnDiaryMapBit);
}

CLocationSwitcher::CLocationSwitcher() {
    m_customWord |= kOnDiaryMapBit;
    SetContextText(true);
    SetTouchEffects(true);
}

CLocationSwitcher::~CLocationSwitcher() = default;

bool CLocationSwitcher::StartHighlight() { return ShowTouchEffect(); }

} // namespace Orvex
