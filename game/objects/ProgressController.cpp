#include "game/objects/ProgressController.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CProgressControler, 0) { b.Field("Active", &CProgressControler::m_active); }

ORVEX_REGISTER_CLASS(CScenarioProgressControler, 0) {
    b.Field("Scenario", &CScenarioProgressControler::m_scenario);
}

ORVEX_REGISTER_CLASS(CColorProgressControler, 0) {
    using C = CColorProgressControler;
    b.Field("Time", &C::m_time);
    b.Field("Start", &C::m_start);
    b.Field("End", &C::m_end);
}

ORVEX_REGISTER_CLASS(CHierarchySwitchController, 0) {
    using C = CHierarchySwitchController;
    b.Field("Back Switcher", &C::m_backSwitcher);
    b.Field("Map Switcher", &C::m_mapSwitcher);
}

float CScenarioProgressControler::GetDuration() {
    std::shared_ptr<CScenario> scenario = m_scenario.lock();
    return scenario ? scenario->GetDuration() : 0.0f;
}

void CScenarioProgressControler::SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>&) {
    std::shared_ptr<CScenario> scenario = m_scenario.lock();
    if (!scenario)
        return;
    const float time = scenario->GetDuration() * std::clamp(fraction, 0.0f, 1.0f);
    scenario->SetTime(time);
    scenario->ApplyAt(time);
}

void CColorProgressControler::SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>& target) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    std::shared_ptr<CHierarchyObject2D> object = SceneCast<CHierarchyObject2D>(target);
    if (!object)
        return;
    object->SetColor(color{m_start.r + (m_end.r - m_start.r) * f, m_start.g + (m_end.g - m_start.g) * f,
                           m_start.b + (m_end.b - m_start.b) * f, m_start.a + (m_end.a - m_start.a) * f});
}

void CHierarchySwitchController::SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>&) {
    std::shared_ptr<CHierarchySwitcher> switcher;
    if (fraction <= 0.0f)
        switcher = m_backSwitcher.lock();
    else if (fraction >= 1.0f)
        switcher = m_mapSwitcher.lock();
    if (switcher)
        switcher->DoSwitchTarget();
}

} // namespace Orvex
