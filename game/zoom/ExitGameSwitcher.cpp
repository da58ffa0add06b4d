/*
 * Registers the exit switcher and sets the first of its three kind flags.
 */
#include "game/zoom/ExitGameSwitcher.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CExitGameSwitcher, 0) {}

CExitGameSwitcher::CExitGameSwitcher() { SetKinds(true, false, false); }

CExitGameSwitcher::~CExitGameSwitcher() = default;

} // namespace Orvex
