#include "game/zoom/ZoomGroup.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CZoomGroup, 0) {}

} // namespace Orvex
