#include "HOTestSupport.h"

namespace HOTest {

ORVEX_REGISTER_ACTION(TNoteAction) {}

ORVEX_REGISTER_ACTION(TMakeRoundAction) {}

ORVEX_REGISTER_CONDITION(TSwitchCondition) { b.Field("Holds", &TSwitchCondition::holds); }

ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }

ORVEX_REGISTER_CLASS(TInventory, 0) {}

} // namespace HOTest
