/*
 * Maps a progress fraction to a scenario position, a colour or a hierarchy switch. Callers ask
 * GetDuration how long a full change takes and then pass fractions to SetProgress. The scenario
 * and colour controllers hand their work to two free functions that clamp the fraction, while the
 * switch controller compares the raw value with both ends.
 */
#include "game/objects/ProgressController.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/KeyBlending.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CProgressControler, CLASSFLAG_NOT_LISTED) { b.Field("Active", &CProgressControler::m_active); }

ORVEX_REGISTER_CLASS(CScenarioProgressControler, 0) { b.Field("Scenario", &CScenarioProgressControler::m_scenario); }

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

void PoseScenarioAtFraction(CScenario& scenario, float fraction) {
    // For a scenario of 8 seconds, 0.25 gives 2 seconds, and 1.5 is clamped to 1 and gives 8.
    const float time = scenario.GetDuration() * std::clamp(fraction, 0.0f, 1.0f);
    scenario.SetTime(time);
    // The tracks are applied at the same time that was just set, so the scenario's clock and its
    // visible pose agree.
    scenario.ApplyAt(time);
}

void BlendTargetColor(const color& start, const color& end, float fraction,
                      const std::shared_ptr<IHierarchyObject>& target) {
    std::shared_ptr<CHierarchyObject2D> object = SceneCast<CHierarchyObject2D>(target);
    // A component going from 1 to 0 at fraction 0.25 becomes 0.75.
    if (object)
        object->SetColor(LerpKeyValue(start, end, std::clamp(fraction, 0.0f, 1.0f)));
}

void CScenarioProgressControler::SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>&) {
    if (std::shared_ptr<CScenario> scenario = m_scenario.lock())
        PoseScenarioAtFraction(*scenario, fraction);
}

void CColorProgressControler::SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>& target) {
    BlendTargetColor(m_start, m_end, fraction, target);
}

void CHierarchySwitchController::SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>&) {
    std::shared_ptr<CHierarchySwitcher> switcher;
    // No switch is remembered, so every call with an end value switches again. A fraction of 0.5
    // leaves the switcher empty and nothing happens, as does an end whose reference does not
    // resolve.
    if (fraction <= 0.0f)
        switcher = m_backSwitcher.lock();
    else if (fraction >= 1.0f)
        switcher = m_mapSwitcher.lock();
    if (switcher)
        switcher->DoSwitchTarget();
}

} // namespace Orvex
