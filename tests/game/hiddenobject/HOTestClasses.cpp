/*
 * Registers the helper classes that the journal and hidden-object tests use. Only two expose a
 * member by name: TListener its Note method and TSwitchCondition its holds flag.
 */
#include "HOInventoryTestSupport.h"
#include "HOTestSupport.h"

namespace JournalTest {
ORVEX_REGISTER_ACTION(TNoteAction) {}
ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
} // namespace JournalTest

namespace HOTest {

ORVEX_REGISTER_ACTION(TMakeRoundAction) {}

ORVEX_REGISTER_CONDITION(TSwitchCondition) { b.Field("Holds", &TSwitchCondition::holds); }

ORVEX_REGISTER_CLASS(TInventory, 0) {}

ORVEX_REGISTER_CLASS(TGameInventory, 0) {}
ORVEX_REGISTER_CLASS(TBackSwitcher, 0) {}
ORVEX_REGISTER_CLASS(THUD, 0) {}
ORVEX_REGISTER_CLASS(TOpenBehaviour, 0) {}

} // namespace HOTest
