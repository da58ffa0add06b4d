/*
 * Registers the fixture's four classes for creation by name; only TLogicOwner declares events,
 * OnClick and OnUse.
 */
#include "LogicTestSupport.h"

namespace LogicTest {

ORVEX_REGISTER_CLASS(TLogicOwner, 0) {
    b.Event("Events", "OnClick");
    b.Event("Events", "OnUse");
}

ORVEX_REGISTER_CLASS(TPlainWidget, 0) {}

ORVEX_REGISTER_ACTION(TRecordingAction) {}

ORVEX_REGISTER_CONDITION(TRecordingCondition) {}

} // namespace LogicTest
