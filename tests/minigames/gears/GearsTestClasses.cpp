// The test classes this program registers once for all its tests: the
// listener that notes triggers and the action that notes action lists.
#include "../MinigamePlay.h"

namespace JournalTest {
ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
} // namespace JournalTest

namespace MinigameTest {
ORVEX_REGISTER_ACTION(TPlayNoteAction) {}
} // namespace MinigameTest
