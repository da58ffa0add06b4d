#include "game/zoom/ZoomContent.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CZoomContent, 0) {}

} // namespace Orvex
