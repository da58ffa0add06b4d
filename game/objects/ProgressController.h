// Progress controllers: turn a progress fraction between 0 and 1 into a
// visible effect on a target. The game map holds one ("Progress
// Controler") and animates the fraction over GetDuration seconds when it is
// shown or hidden; a duration of 0 or less asks for the end value at once.
//
// CScenarioProgressControler seeks a scenario to the fraction of its
// length; CColorProgressControler blends a 2D target's colour from "Start"
// to "End"; CHierarchySwitchController switches hierarchies at the ends
// (the "Back Switcher" at 0, the "Map Switcher" at 1). The class names keep
// the files' spelling.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CHierarchySwitcher;
class CScenario;

// The effects the scenario and colour controllers apply, shared with the
// inventory's opening behaviours, which turn its open progress into the
// same effects. The fraction is clamped to 0..1 first.
// The scenario is posed at length × fraction and its tracks applied there;
// it is not played.
void PoseScenarioAtFraction(CScenario& scenario, float fraction);
// A 2D target's colour becomes start + (end - start) × fraction, component
// by component; any other target, or none, is left alone.
void BlendTargetColor(const color& start, const color& end, float fraction,
                      const std::shared_ptr<IHierarchyObject>& target);

class CProgressControler : public CHierarchyObject {
    ORVEX_CLASS(CProgressControler, CHierarchyObject)
public:
    // Seconds the caller takes for a full change of the fraction.
    virtual float GetDuration() { return 1.0f; }
    // Applies the fraction to the effect; nothing here.
    virtual void SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>& target) {}

    // Not read by the controllers themselves.
    bool m_active = true;
};

class CScenarioProgressControler : public CProgressControler {
    ORVEX_CLASS(CScenarioProgressControler, CProgressControler)
public:
    // The scenario's length; 0 without a scenario.
    float GetDuration() override;
    // Seeks the scenario to length × fraction (clamped to 0..1) and applies
    // its tracks there; the target is not used.
    void SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>& target) override;

    reference_ptr<CScenario> m_scenario;
};

class CColorProgressControler : public CProgressControler {
    ORVEX_CLASS(CColorProgressControler, CProgressControler)
public:
    float GetDuration() override { return m_time; }
    // A 2D target takes "Start" + ("End" - "Start") × fraction (clamped).
    void SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>& target) override;

    float m_time = 1.0f;
    color m_start{1.0f, 1.0f, 1.0f, 1.0f};
    color m_end{1.0f, 1.0f, 1.0f, 1.0f};
};

class CHierarchySwitchController : public CProgressControler {
    ORVEX_CLASS(CHierarchySwitchController, CProgressControler)
public:
    // Always applied at once.
    float GetDuration() override { return 0.0f; }
    // At 0 or below the "Back Switcher" switches, at 1 or above the "Map
    // Switcher"; in between nothing happens.
    void SetProgress(float fraction, const std::shared_ptr<IHierarchyObject>& target) override;

    reference_ptr<CHierarchySwitcher> m_backSwitcher;
    reference_ptr<CHierarchySwitcher> m_mapSwitcher;
};

} // namespace Orvex
