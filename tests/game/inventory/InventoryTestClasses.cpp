/*
 * Registers the support header's test classes, so tests can make them by name.
 */
#include "InventoryTestSupport.h"

#include "core/rtti/ClassRegistration.h"

namespace InventoryTest {

ORVEX_REGISTER_ACTION(TJournalAction) {}

ORVEX_REGISTER_CLASS(TFinishCounter, 0) { b.Method("Finished", &TFinishCounter::Finished); }

} // namespace InventoryTest
