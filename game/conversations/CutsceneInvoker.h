// CCutsceneInvoker: a widget that plays a cut-scene, an ordered list of
// steps, each a scenario and/or a movie panel, over the current location.
//
// The steps are the CInvokeCutsceneAction objects of the invoker's
// "Scenarios" list: the invoker never runs them, it only plays what their
// "Target" (a scenario, or a panel) and "Movie" name. Play shows the
// invoker, moves it into the HUD's "Cutscene parent" (remembering where it
// was in "Original Parent"), shows the HUD's black bars and the skip
// button, admits only the invoker and the skip button through the
// "CUTSCENE" category of the active-widgets filter, holds the hint
// recharge and plays the first step. A step's end ("OnEnd" of its movie,
// else of its scenario), a left click or touch, or the skip button step
// forward; after the last step the bars hide, the invoker goes back home,
// hidden and without input, "OnFinished" fires and the project is asked
// for its automatic save unless "Skip Auto Save" is set.
//
// Events (action lists): "OnStepForward", "OnSkip", "OnFinished",
// "OnScenarioPlay", "OnScenarioEnd", "OnCutscenePlay". Script methods:
// "ScenarioFinished", "SkipCutscene", "DoStop".
//
// CCutsceneInvokerLooped plays steps that loop until the player clicks: a
// click switches the running step's loop off (and steps on), a skip
// switches every step's loop off first. CCutsceneElement is the invoker's
// short-lived handle on one step.
#pragma once

#include "core/rtti/Reference.h"
#include "game/conversations/ICutsceneInvoker.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CInvokeCutsceneAction;
class CPanel;
class CScenario;
class CZoomingRectangle;
struct SEventCallInfo;

// One step: its movie and its scenario (either may be empty).
class CCutsceneElement {
public:
    CCutsceneElement(std::shared_ptr<CPanel> movie, std::shared_ptr<CScenario> scenario);
    virtual ~CCutsceneElement();

    // The movie's animation, then the scenario (each when present).
    virtual void Play();
    // The movie's "OnEnd" when there is a movie, else the scenario's, to
    // (from) the target's named method.
    virtual void ConnectEnd(const std::shared_ptr<IHierarchyObject>& target, const std::string& method);
    virtual void DisconnectEnd(const std::shared_ptr<IHierarchyObject>& target, const std::string& method);
    // The movie's animation or the scenario plays.
    virtual bool IsPlaying() const;
    // Ends the movie's animation, then the scenario, at once.
    virtual void Finish();
    // The movie's "Looped" and the scenario's "Auto loop".
    virtual void SetLooped(bool looped);
    // The movie's "Looped" or the scenario's "Auto loop" is set.
    virtual bool IsLooped() const;

    const std::shared_ptr<CPanel>& GetMovie() const { return m_movie; }
    const std::shared_ptr<CScenario>& GetScenario() const { return m_scenario; }

private:
    std::shared_ptr<CPanel> m_movie;
    std::shared_ptr<CScenario> m_scenario;
};

class CCutsceneInvoker : public CWidget, public ICutsceneInvoker {
    ORVEX_CLASS(CCutsceneInvoker, CWidget)
public:
    // The method the step's end is connected to.
    static constexpr const char* kScenarioFinished = "ScenarioFinished";
    // The most steps a cut-scene runs: a skip walks every step, so a
    // damaged "Steps count" must not keep it going for hours.
    static constexpr uint32_t kMaxStepsCount = 4096;

    CCutsceneInvoker();
    ~CCutsceneInvoker() override;

    // --- ICutsceneInvoker ------------------------------------------------------------------
    bool WasPlayed() const override { return m_alreadyPlayed; }

    // --- operations added here, in slot order ---------------------------------------------------
    bool IsPlaying() const override { return m_playing; }
    // Starts the cut-scene from its first step, also while it plays.
    void Play() override;
    // Runs through every remaining step at once, then fires "OnSkip".
    virtual void SkipCutscene();
    // Ends the cut-scene after its last step: the bars hide, the skip
    // button goes, then DoStop.
    virtual void Deactivate();
    // Puts the scene back: home, hidden, no input, "OnFinished", the hint
    // recharge runs, the filter category is emptied, the automatic save.
    virtual void DoStop();

    // --- overrides ------------------------------------------------------------------------------
    // Busy while the cut-scene plays.
    bool IsAnimating(float& remaining) override;
    // The widget's finishing, then a skip of a playing cut-scene.
    void FinishAnimations() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // The widget's click events; a left click or a touch steps forward
    // while the cut-scene plays and "Step Forward On Click" is set.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    // --- script methods -----------------------------------------------------------------------
    // The end of a step (its argument is not read).
    void ScenarioFinished(const SEventCallInfo& info);
    void SkipCutsceneScript() { SkipCutscene(); }
    void DoStopScript() { DoStop(); }

    // --- plain operations -----------------------------------------------------------------------
    // Covers the logical scene from its top-left corner and gathers the
    // steps afresh (nothing in an editor hierarchy).
    void LayoutAndCollectSteps();
    // The step at the index; empty beyond the steps or when its action is
    // gone or names neither a scenario nor a panel.
    std::shared_ptr<CCutsceneElement> MakeStep(size_t index) const;
    std::shared_ptr<CCutsceneElement> GetCurrentStep() const { return MakeStep(m_currentStep); }
    // "Custom skip button", else the HUD's "Cutscene Skip button".
    std::shared_ptr<CWidget> GetSkipButton() const;
    size_t GetStepCount() const { return m_steps.size(); }
    uint32_t GetCurrentStepIndex() const { return m_currentStep; }

    // Reflected properties, in registration order.
    uint32_t m_stepsCount = 1;
    bool m_stepForwardOnScenarioEnd = true;
    bool m_stepForwardOnClick = true;
    bool m_showBlackbars = true;
    bool m_showSkip = true;
    reference_ptr<CWidget> m_customSkipButton;
    bool m_skipAutoSave = false;
    reference_ptr<CZoomingRectangle> m_zoomRectangle;
    reference_ptr<IHierarchyObject> m_originalParent;
    bool m_alreadyPlayed = false;

protected:
    void PlayCurrentStep();
    void DisconnectCurrentStep();
    void StepForward();
    // Steps forward until the cut-scene has ended, with the comment voices
    // barred meanwhile.
    void RunThroughRemainingSteps();
    void ShowSkipButton(bool show);
    void SetInputFilter(bool on);
    // Clears the 2D scene's zooming rectangle when "Cutscene zoom
    // rectangle" resolves.
    void ClearZoomingRectangle();
    // Fires the action list of the event.
    void FireEvent(const char* event) { FireEventActions(event); }

private:
    bool m_playing = false;
    uint32_t m_currentStep = 0;
    std::vector<std::weak_ptr<CInvokeCutsceneAction>> m_steps;
};

class CCutsceneInvokerLooped : public CCutsceneInvoker {
    ORVEX_CLASS(CCutsceneInvokerLooped, CCutsceneInvoker)
public:
    // Every step's loop off, then through the remaining steps; "OnSkip".
    // The zooming rectangle stays.
    void SkipCutscene() override;
    // A left click or touch switches the running step's loop off; with
    // "Step Forward On Click" it steps on, past a looped step that follows
    // a plain one.
    void OnMouseClick(int32_t kind, const vec2& position) override;
};

} // namespace Orvex
