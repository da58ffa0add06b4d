// CFader: a panel whose alpha pulses by itself between "Min Fade" and
// "Max Fade": a sine of "Frequency" periods per second, made irregular by
// two slower sines with random phases weighted by "Randomize", optionally
// dying out over "Damping time" seconds. Its colour multiplies into its
// children's, so everything below it pulses too. "Active" is bit 13 of the
// flags word (set by the constructor).
#pragma once

#include "gui/widgets/Panel.h"

namespace Orvex {

class CFader : public CPanel {
    ORVEX_CLASS(CFader, CPanel)
public:
    static constexpr uint32_t kActiveBit = 0x2000;

    CFader();

    // The setters store the value as given: no clamping, no notification.
    virtual void SetActive(bool active);
    virtual void SetDampingTime(float seconds) { m_dampingTime = seconds; }
    virtual void SetMinFade(float value) { m_minFade = value; }
    virtual void SetMaxFade(float value) { m_maxFade = value; }

    // The panel's update, then the fader step.
    void Update(float timeStep) override;
    // The panel's load, then random phases and the amplitude factor.
    void OnLoaded() override;
    // "Min Fade", "Max Fade" and "Randomize" are clamped to [0, 1] and the
    // amplitude factor recomputed.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // For an object of class exactly "CFader": "No Input" on.
    void ApplyNewObjectDefaults() override;

    bool IsActive() const { return (GetCustomWord() & kActiveBit) != 0; }
    float GetElapsed() const { return m_elapsed; }
    float GetAmplitudeFactor() const { return m_amplitudeFactor; }

private:
    void ComputeAmplitudeFactor();
    void Step(float timeStep);

    float m_minFade = 0.0f;
    float m_maxFade = 1.0f;
    float m_randomize = 0.0f;
    float m_phaseShift = 0.0f;
    float m_frequency = 1.0f;
    float m_phaseA = 0.0f;
    float m_phaseB = 0.0f;
    float m_elapsed = 0.0f;
    float m_amplitudeFactor = 0.0f;
    float m_dampingTime = 0.0f;
};

} // namespace Orvex
