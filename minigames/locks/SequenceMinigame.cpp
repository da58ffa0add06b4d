/*
 * Registers the library's sequence list and board through the shared registration helpers, with a
 * list hook that names CSequenceList.
 */
#include "minigames/locks/SequenceMinigame.h"

namespace Orvex {

namespace LocksSequenceFile {
namespace {
const SObjectListHook kSequenceListHook{"CSequenceList"};
} // namespace
} // namespace LocksSequenceFile

ORVEX_REGISTER_CLASS(CSequenceList, 0x8) { RegisterSequenceListFields(b); }

ORVEX_REGISTER_CLASS(CSequenceMinigame, 0) { RegisterSequenceBoardMembers(b, LocksSequenceFile::kSequenceListHook); }

} // namespace Orvex
