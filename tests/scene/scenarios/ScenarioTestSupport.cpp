/*
 * Registers the scenario tests' helper classes by name, so that a hierarchy can create them from a
 * string and a track can reach a target's members through the field names given here.
 */
#include "scene/scenarios/ScenarioTestSupport.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(TTestTrack, 0) {}

ORVEX_REGISTER_CLASS(TScenarioTarget, 0) {
    b.Field("Value", &TScenarioTarget::m_value);
    b.Field("Flag", &TScenarioTarget::m_flag);
    b.Field("Text", &TScenarioTarget::m_text);
    b.Field("Point", &TScenarioTarget::m_point);
    b.Field("Space", &TScenarioTarget::m_space);
    b.Field("Tint", &TScenarioTarget::m_tint);
    b.Field("Turn", &TScenarioTarget::m_turn);
    b.Field("Count", &TScenarioTarget::m_count);
    b.Method("Ping", &TScenarioTarget::Ping);
}

ORVEX_REGISTER_CLASS(TRecordingAction, 0) {}

} // namespace Orvex

#include "scene/scenarios/ScenarioPlayTestSupport.h"

namespace Orvex {

// One journal for the whole program, made at the first call; entries stay until a caller clears
// them.
std::vector<std::string>& EventJournal() {
    static std::vector<std::string> journal;
    return journal;
}

ORVEX_REGISTER_ACTION(TJournalAction) {}

ORVEX_REGISTER_CLASS(TJournalSink, 0) {
    b.Method("EndSeen", &TJournalSink::EndSeen);
    b.Method("LoopSeen", &TJournalSink::LoopSeen);
}

} // namespace Orvex
