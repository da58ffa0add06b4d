/*
 * Registers the test classes so that a hierarchy can create them by name.
 */
#include "InputTestSupport.h"

#include "core/rtti/ClassRegistration.h"

namespace InputTest {

ORVEX_REGISTER_CLASS(TButton, 0) {}
ORVEX_REGISTER_CLASS(TPiece, 0) {}
ORVEX_REGISTER_CLASS(TListener, 0) {}

} // namespace InputTest
