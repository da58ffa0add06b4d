/*
 * Registers the journal action, switch condition and event target under their class names, which
 * the fixture's creation by name relies on.
 */
#include "ObjectsTestSupport.h"

namespace ObjectsTest {

ORVEX_REGISTER_ACTION(TJournalAction) {}

ORVEX_REGISTER_CONDITION(TSwitchCondition) {}

ORVEX_REGISTER_CLASS(TEventTarget, 0) {
    // Registered names lack the "On" that the journal entries carry: calling "MouseClick" records
    // "OnMouseClick".
    b.Method("MouseClick", &TEventTarget::MouseClick);
    b.Method("MouseLeftClick", &TEventTarget::MouseLeftClick);
    b.Method("MouseRightClick", &TEventTarget::MouseRightClick);
    b.Method("Click", &TEventTarget::Click);
}

} // namespace ObjectsTest
