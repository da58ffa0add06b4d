/*
 * Registers the switcher that starts content anew and sets the second of three kind flags.
 */
#include "game/zoom/ForceNewGameSwitcher.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CForceNewGameSwitcher, 0) {}

CForceNewGameSwitcher::CForceNewGameSwitcher() { SetKinds(false, true, false); }

CForceNewGameSwitcher::~CForceNewGameSwitcher() = default;

} // namespace Orvex
