#include "scene/scenarios/ScenarioTestSupport.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(TTestTrack, 0) {
    b.Field("Object", &TTestTrack::m_object);
    b.Field("Property", &TTestTrack::m_property);
}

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
