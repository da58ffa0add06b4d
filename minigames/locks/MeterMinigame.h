// The meter: a strip texture (a scale of numbers) seen through a window,
// scrolled sideways step by step by sliders. Each slider step scrolls its
// connected meter by a fixed number of meter steps, left or right, in one
// second; the meter must stop on its "Proper Steps Values" in order, each
// proper stop playing "Proper Step Sound" and the scenario of the same
// index; the last one solves the puzzle.
//
// CMeter is a UV panel: its texture rectangle is the authored one moved
// right by "Scroll Position" hundredths of the texture width. Step 0 lies
// at "Start Scroll Position", the last step at "End Scroll Position".
//
// Saved: the meter's step, its running scroll and its progress, and each
// slider's step; values a save or an author gives out of range are bounded
// with a log line.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/UVPanel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CScenario;

class CMeter : public CUVPanel {
    ORVEX_CLASS(CMeter, CUVPanel)
public:
    CMeter();
    ~CMeter() override;

    // Refused while a scroll runs, for a right scroll past "Number of
    // Steps" and for a left one past step 0; true when the scroll starts.
    bool StartScroll(uint32_t steps, bool left);
    // Starts the scenarios of the proper values not reached yet.
    void PlayRemainingScenarios();
    // The proper values counted: both lists' shorter length when scenarios
    // are given, else the values'.
    size_t GetProperCount() const;
    float GetStepSize() const { return m_stepSize; }
    bool IsSolved() const { return m_solved; }
    bool IsScrolling() const { return m_toScroll > 0.0f; }

    // The authored rectangle shifted by the scroll.
    STextureRect GetTextureRect() const override;
    // The scroll by the step, one second a scroll, then the stop.
    void Update(float timeStep) override;
    // The step size, the saved values bounded, the shifted rectangle.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    float m_scrollPosition = 0.0f;
    float m_startScrollPosition = 0.0f;
    float m_endScrollPosition = 100.0f;
    uint32_t m_numberOfSteps = 100;
    std::vector<int32_t> m_properValues;
    std::vector<reference_ptr<CScenario>> m_properScenarios;
    std::string m_properSound;
    uint32_t m_currentStep = 0;
    float m_toScroll = 0.0f;
    float m_toScrollTotal = 0.0f;
    bool m_toScrollLeft = false;
    int32_t m_toLastProperStep = -1;
    uint32_t m_nextStep = 0;

private:
    void ComputeStepSize();
    void ApplyTextureRect();
    // The running scroll has arrived: the meter stands on its next step,
    // which may be the next proper one.
    void EndScroll();

    float m_stepSize = 1.0f;
    bool m_solved = false;
};

class CMeterSlider : public CPanel {
    ORVEX_CLASS(CMeterSlider, CPanel)
public:
    static constexpr float kFlightSeconds = 1.0f;

    CMeterSlider();
    ~CMeterSlider() override;

    // One step left or right when the meter takes the scroll: the slider
    // flies "Distance Between Steps" pixels that way in a second.
    void Slide(bool left);
    void SlideLeft() { Slide(true); }
    void SlideRight() { Slide(false); }

    // A saved step past "Number of Steps" is bounded.
    void OnLoaded() override;

    uint32_t m_numberOfSteps = 0;
    uint32_t m_distanceBetweenSteps = 20;
    reference_ptr<CMeter> m_connectedMeter;
    uint32_t m_connectedMeterSteps = 5;
    uint32_t m_currentStep = 0;
};

class CMeterMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMeterMinigame, CBaseMinigame)
public:
    CMeterMinigame();
    ~CMeterMinigame() override;

    std::shared_ptr<CMeter> GetMeter() const { return m_meter.lock(); }

    // The hierarchy's first meter becomes the game's.
    void SetUpGame() override;
    // Finishes once the meter is solved.
    void Update(float timeStep) override;
    // The remaining scenarios, then Finish.
    void Solve() override;

private:
    std::weak_ptr<CMeter> m_meter;
};

} // namespace Orvex
