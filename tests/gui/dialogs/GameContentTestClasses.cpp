// The game-content project classes the dialog tests share, registered once
// for the whole test program.
#include "game/project/GameContentTestSupport.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(TGcAchievements, 0) {}
ORVEX_REGISTER_CLASS(TGcProject, 0) {}

} // namespace Orvex
