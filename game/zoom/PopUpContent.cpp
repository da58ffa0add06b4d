/*
 * Registers the pop-up content class without adding properties of its own.
 */
#include "game/zoom/PopUpContent.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CPopUpContent, 0) {}

} // namespace Orvex
