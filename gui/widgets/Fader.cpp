/*
 * Drives a panel's alpha along a weighted sum of three sines. OnLoaded draws two phases and
 * computes the factor that scales the sum; Update runs the panel first, then Step advances the
 * elapsed time and sets the alpha. An edit of a range field or of the randomness refreshes the
 * factor, while the other settings are read afresh in each step.
 */
#include "gui/widgets/Fader.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace FaderFile {
namespace {

constexpr float kPi = 3.1415927f;
// The weight of the slowest term's frequency (not quite a third).
constexpr float kThirdFrequency = 0.33333f;

// 2 pi x (r mod 10000) / 10000 for a draw r of the C library generator.
float RandomPhase() { return 2.0f * kPi * static_cast<float>(OrvexRand() % 10000) / 10000.0f; }

} // namespace
} // namespace FaderFile

ORVEX_REGISTER_CLASS(CFader, 0) {
    using C = CFader;
    b.Field("Min Fade", &C::m_minFade);
    b.Field("Max Fade", &C::m_maxFade);
    b.Field("Randomize", &C::m_randomize);
    b.Field("Frequency", &C::m_frequency);
    b.Field("Phase shift", &C::m_phaseShift);
    b.Field("Damping time", &C::m_dampingTime);
    b.Flag("Active", &C::m_customWord, kActiveBit);
    b.Field("Ampl Multipler", &C::m_amplitudeFactor).Flags(FIELDFLAG_MARKED);
}

CFader::CFader() { SetCustomWord(GetCustomWord() | kActiveBit); }

void CFader::SetActive(bool active) {
    const uint32_t word = GetCustomWord();
    SetCustomWord(active ? (word | kActiveBit) : (word & ~kActiveBit));
}

void CFader::ApplyNewObjectDefaults() {
    if (GetClassName() == "CFader")
        SetNoInput(true);
}

void CFader::ComputeAmplitudeFactor() {
    const float r = m_randomize;
    // The divisor is the sum of the three sine weights, so the scaled sum stays within -1 to 1. A
    // randomness of 0 gives 1, and 1 gives a third.
    m_amplitudeFactor = 1.0f / (r * r + r + 1.0f);
}

void CFader::OnLoaded() {
    CPanel::OnLoaded();
    m_phaseA = FaderFile::RandomPhase();
    m_phaseB = FaderFile::RandomPhase();
    ComputeAmplitudeFactor();
}

void CFader::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    float* value = name == "Min Fade"    ? &m_minFade
                   : name == "Max Fade"  ? &m_maxFade
                   : name == "Randomize" ? &m_randomize
                                         : nullptr;
    if (!value)
        return;
    *value = std::clamp(*value, 0.0f, 1.0f);
    ComputeAmplitudeFactor();
}

void CFader::Update(float timeStep) {
    CPanel::Update(timeStep);
    Step(timeStep);
}

void CFader::Step(float timeStep) {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive() || m_frequency == 0.0f)
        return;
    float range = m_maxFade - m_minFade;
    // Zero means no damping. With 4 seconds, the range is at three quarters after 1 second; past 4
    // the step returns and the alpha keeps its last value.
    if (m_dampingTime != 0.0f) {
        if (m_dampingTime < m_elapsed)
            return;
        range *= 1.0f - m_elapsed / m_dampingTime;
    }
    if (range <= 0.0f)
        return;
    // Time advances only in steps that get this far, so a paused fader resumes where it stopped.
    m_elapsed += timeStep;
    const float angle = 2.0f * FaderFile::kPi * (m_elapsed * m_frequency + m_phaseShift);
    const float r = m_randomize;
    const float sum = std::sin(angle) + r * std::sin(m_phaseA + 0.5f * angle) +
                      r * r * std::sin(m_phaseB + FaderFile::kThirdFrequency * angle);
    // Maps -1 to 1 onto the range above the minimum: with fades 0.2 and 1.0, a scaled sum of 0.5
    // gives 0.8.
    const float alpha = (sum * m_amplitudeFactor + 1.0f) * 0.5f * range + m_minFade;
    SetAlpha(alpha);
}

} // namespace Orvex
