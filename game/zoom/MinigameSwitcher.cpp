/*
 * Gives the close-up cursor to a new mini-game switcher, corrects it on loaded ones, and ends a
 * switch through the shared close-up code.
 */
#include "game/zoom/MinigameSwitcher.h"

#include "core/rtti/ClassRegistration.h"
#include "game/zoom/CloseUpSwitching.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CMinigameSwitcher, 0) {
    b.Flag("Turn off glimmering after visit", &CMinigameSwitcher::m_customWord,
           CloseUpSwitching::kTurnOffGlimmeringBit);
}

CMinigameSwitcher::CMinigameSwitcher() = default;

CMinigameSwitcher::~CMinigameSwitcher() = default;

void CMinigameSwitcher::OnCreatedInHierarchy(bool loadedFromFile) {
    // In each of these overrides the base runs first, so the close-up step works on the finished
    // result.
    CHierarchySwitcher::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        CloseUpSwitching::ApplyCloseUpCursor(*this);
}

void CMinigameSwitcher::OnLoaded() {
    CHierarchySwitcher::OnLoaded();
    CloseUpSwitching::FixCursorOnLoad(*this);
}

void CMinigameSwitcher::DoSwitchTarget() {
    CHierarchySwitcher::DoSwitchTarget();
    CloseUpSwitching::EndSwitch(*this);
}

} // namespace Orvex
