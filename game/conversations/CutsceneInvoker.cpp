/*
 * Plays a cut-scene as a chain of steps linked by end triggers. Play sets up the screen and starts
 * step 0; PlayCurrentStep connects the step's end to ScenarioFinished, which calls StepForward,
 * and so on until the index reaches the step count and Deactivate and DoStop put everything back.
 * Clicks and skips enter the same chain through StepForward. The playing flag and the current
 * index are the state all of this shares, and the handle on a step is built anew from that index
 * at each use. The looped variant changes only how clicks and skips treat looping steps.
 */
#include "game/conversations/CutsceneInvoker.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Log.h"
#include "game/hints/HintSystem.h"
#include "game/logic/actions/AnimationActions.h"
#include "game/objects/HUD.h"
#include "game/objects/IComment.h"
#include "game/project/Project.h"
#include "gui/widgets/Panel.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <algorithm>
#include <utility>

namespace Orvex {

namespace CutsceneInvokerFile {
namespace {

constexpr const char* kOnEnd = "OnEnd";
constexpr const char* kOnClick = "OnClick";
constexpr const char* kScenariosList = "Scenarios";
// The HUD's hide scenario is connected to this name, which the invoker
// does not register: the HUD refuses the connection and the invoker stops
// at once while the bars' hide plays on.
constexpr const char* kDoDeactivate = "DoDeactivate";

constexpr const char* kOnStepForward = "OnStepForward";
constexpr const char* kOnSkip = "OnSkip";
constexpr const char* kOnFinished = "OnFinished";
constexpr const char* kOnScenarioPlay = "OnScenarioPlay";
constexpr const char* kOnScenarioEnd = "OnScenarioEnd";
constexpr const char* kOnCutscenePlay = "OnCutscenePlay";

// The editor offers only the cut-scene action for the steps' list.
const SObjectListHook kStepActionHook{"CInvokeCutsceneAction"};

// The width and height the invoker covers: the project's logical scene,
// else the configuration's screen, else 1024 x 768.
vec2 CoveredSize(const CHierarchyObject& invoker) {
    // Only the width is taken from the project; the height beside it is a fixed 768.
    if (std::shared_ptr<CProject> project = invoker.GetProject())
        return vec2{static_cast<float>(project->GetLogicalSceneWidth()), 768.0f};
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr;
    if (!config)
        return vec2{1024.0f, 768.0f};
    return vec2{static_cast<float>(config->GetBaseWidth()), static_cast<float>(config->GetBaseHeight())};
}

// The returned pointer does not keep the manager alive, so it is for use within the calling
// function and must not be stored.
CActiveWidgetsFilter* WidgetFilter() {
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    return manager ? &manager->GetFilter() : nullptr;
}

// The trigger owner a step's end comes from: the movie, else the scenario.
std::shared_ptr<IHierarchyObject> EndSource(const CCutsceneElement& step) {
    // When a step has both parts, the movie's end alone moves the cut-scene on, even if the
    // scenario is still running; StepForward then finishes the scenario.
    if (step.GetMovie())
        return step.GetMovie();
    return step.GetScenario();
}

} // namespace
} // namespace CutsceneInvokerFile

using namespace CutsceneInvokerFile;

// --- CCutsceneElement --------------------------------------------------------------------------------

CCutsceneElement::CCutsceneElement(std::shared_ptr<CPanel> movie, std::shared_ptr<CScenario> scenario)
    : m_movie(std::move(movie)), m_scenario(std::move(scenario)) {}

CCutsceneElement::~CCutsceneElement() = default;

void CCutsceneElement::Play() {
    if (m_movie)
        m_movie->Play();
    if (m_scenario)
        m_scenario->Play();
}

void CCutsceneElement::ConnectEnd(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    if (std::shared_ptr<IHierarchyObject> source = EndSource(*this))
        source->ConnectTriggerOnce(kOnEnd, target, method);
}

void CCutsceneElement::DisconnectEnd(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    if (std::shared_ptr<IHierarchyObject> source = EndSource(*this))
        source->DisconnectTrigger(kOnEnd, target, method);
}

bool CCutsceneElement::IsPlaying() const {
    return (m_movie && m_movie->IsPlaying()) || (m_scenario && m_scenario->IsPlaying());
}

void CCutsceneElement::Finish() {
    if (m_movie)
        m_movie->FinishAnimations();
    if (m_scenario)
        m_scenario->FinishAnimations();
}

// The flags are written to the movie and the scenario themselves, so they outlast this handle. The
// looped invoker relies on that when it changes them through temporary handles.
void CCutsceneElement::SetLooped(bool looped) {
    if (m_movie)
        m_movie->SetLooped(looped);
    if (m_scenario)
        m_scenario->SetLooping(looped);
}

bool CCutsceneElement::IsLooped() const {
    return (m_movie && m_movie->IsLooped()) || (m_scenario && m_scenario->IsLooping());
}

// --- registration ----------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CCutsceneInvoker, 0) {
    using C = CCutsceneInvoker;
    b.Add(MakeObjectListEventField("", kScenariosList, kStepActionHook)).Flags(FIELDFLAG_EDITOR_0x20);
    b.Field("Steps count", &C::m_stepsCount);
    b.Field("Step Forward On Scenario End", &C::m_stepForwardOnScenarioEnd);
    b.Field("Step Forward On Click", &C::m_stepForwardOnClick);
    b.Field("Show blackbars", &C::m_showBlackbars);
    b.Field("Show skip", &C::m_showSkip);
    b.Field("Custom skip button", &C::m_customSkipButton);
    b.Field("Skip Auto Save", &C::m_skipAutoSave);
    b.Field("Cutscene zoom rectangle", &C::m_zoomRectangle);
    b.Field("Original Parent", &C::m_originalParent).Flags(FIELDFLAG_MARKED);
    b.Field("Already played", &C::m_alreadyPlayed).Flags(FIELDFLAG_MARKED);
    for (const char* event : {kOnStepForward, kOnSkip, kOnFinished, kOnScenarioPlay, kOnScenarioEnd, kOnCutscenePlay})
        b.Event("Events", event);
    b.Method(CCutsceneInvoker::kScenarioFinished, &C::ScenarioFinished);
    // This name must match the one ShowSkipButton connects to the button. The wrapper calls the
    // virtual SkipCutscene, so a looped invoker runs its own version.
    b.Method("SkipCutscene", &C::SkipCutsceneScript);
    b.Method("DoStop", &C::DoStopScript);
}

ORVEX_REGISTER_CLASS(CCutsceneInvokerLooped, 0) {}

CCutsceneInvoker::CCutsceneInvoker() = default;
CCutsceneInvoker::~CCutsceneInvoker() = default;

// --- layout and steps --------------------------------------------------------------------------------

void CCutsceneInvoker::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        LayoutAndCollectSteps();
}

void CCutsceneInvoker::OnLoaded() {
    CWidget::OnLoaded();
    LayoutAndCollectSteps();
}

void CCutsceneInvoker::LayoutAndCollectSteps() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    const vec2 size = CoveredSize(*this);
    vec2 position{0.0f, 0.0f};
    if (std::shared_ptr<CBaseScene2D> scene = GetScene2D())
        position = scene->ScreenToScene(vec2{0.0f, 0.0f});
    SetWidth(size.x);
    SetHeight(size.y);
    SetPivot(vec2{0.0f, 0.0f});
    SetWorldPosition(position);
    // Emptied first, so that both hooks running for one object gather the
    // steps once.
    m_steps.clear();
    // Objects of another class are left out and take no index, so step numbers count the cut-scene
    // actions only.
    for (const std::shared_ptr<IHierarchyObject>& object : CollectFieldList(*this, kScenariosList, std::string()))
        if (auto action = SceneCast<CInvokeCutsceneAction>(object))
            m_steps.push_back(action);
}

std::shared_ptr<CCutsceneElement> CCutsceneInvoker::MakeStep(size_t index) const {
    if (index >= m_steps.size())
        return nullptr;
    // The action is looked up at each call, so a target or movie changed between two steps is
    // picked up, and an action that has been destroyed yields an empty step.
    std::shared_ptr<CInvokeCutsceneAction> action = m_steps[index].lock();
    if (!action)
        return nullptr;
    std::shared_ptr<CPanel> movie = action->GetMovie();
    std::shared_ptr<CScenario> scenario = action->GetTargetScenario();
    if (!movie && !scenario)
        return nullptr;
    return std::make_shared<CCutsceneElement>(std::move(movie), std::move(scenario));
}

// --- playing ---------------------------------------------------------------------------------------------

void CCutsceneInvoker::Play() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CZoomingRectangle> rectangle = m_zoomRectangle.lock())
        if (std::shared_ptr<CBaseScene2D> scene = GetScene2D())
            scene->SetExternalZoomingRectangle(rectangle, 1.0f);
    // Started again while it plays: the running step no longer ends it.
    if (m_playing)
        DisconnectCurrentStep();
    m_playing = true;
    // Reset only after the disconnect above, which finds the running step by this index.
    m_currentStep = 0;
    // The count is raised to the length of the list but never lowered to it: 2 with three actions
    // becomes 3, while 5 with three actions stays 5 and leaves two empty steps at the end.
    m_stepsCount = std::max<uint32_t>(m_stepsCount, static_cast<uint32_t>(m_steps.size()));
    if (m_stepsCount > kMaxStepsCount) {
        LogWarning("CCutsceneInvoker %s: \"Steps count\" %u cut to %u", GetName().c_str(), m_stepsCount,
                   kMaxStepsCount);
        m_stepsCount = kMaxStepsCount;
    }
    if (std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance()) {
        // DoStop switches the recharge on again, so the two calls form a pair.
        hints->SetRechargeRunning(false);
        if (m_showBlackbars)
            hints->CancelHint();
    }
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    if (std::shared_ptr<IHierarchyObject> layer = hud ? hud->GetCutsceneParent() : nullptr) {
        // A second Play finds the invoker in the layer already: the first
        // recorded parent is where it goes back to.
        if (!m_originalParent.lock())
            m_originalParent = GetParent();
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        // The move is made only within one hierarchy; if the layer belongs to another, the invoker
        // plays from where it is.
        if (hierarchy && layer->GetHierarchy() == hierarchy)
            hierarchy->MoveObject(self, layer, false);
        SetWorldPosition(vec2{0.0f, 0.0f});
    }
    SetNoInput(false);
    Show();
    if (m_showBlackbars && hud)
        hud->ShowBlackBars();
    ShowSkipButton(true);
    SetInputFilter(true);
    PlayCurrentStep();
    // Set after the first step has started, so on a first run the actions of that step's
    // "OnScenarioPlay" still see WasPlayed as false. "OnCutscenePlay" follows "OnScenarioPlay" for
    // the same reason.
    m_alreadyPlayed = true;
    FireEvent(kOnCutscenePlay);
}

void CCutsceneInvoker::PlayCurrentStep() {
    FireEvent(kOnScenarioPlay);
    std::shared_ptr<CCutsceneElement> step = GetCurrentStep();
    // An empty step has fired "OnScenarioPlay" but has no end to connect, so the cut-scene rests
    // on it until a click or a skip.
    if (!step)
        return;
    step->Play();
    // Connected once Play has returned, so an end fired inside Play does not reach
    // ScenarioFinished.
    step->ConnectEnd(GetSelfObject(), kScenarioFinished);
}

void CCutsceneInvoker::DisconnectCurrentStep() {
    if (std::shared_ptr<CCutsceneElement> step = GetCurrentStep())
        step->DisconnectEnd(GetSelfObject(), kScenarioFinished);
}

void CCutsceneInvoker::StepForward() {
    // Comes before Finish: if finishing the step fires its "OnEnd", a live connection would call
    // StepForward again from inside this call and pass over a step.
    DisconnectCurrentStep();
    if (std::shared_ptr<CCutsceneElement> step = GetCurrentStep(); step && step->IsPlaying()) {
        step->Finish();
        // The voice is cut only when the step is broken off while playing; after a natural end it
        // may finish speaking.
        IComment::EndCurrentVoice(false);
    }
    ++m_currentStep;
    // With three steps the index runs 0, 1, 2; the call that makes it 3 ends the cut-scene instead
    // of playing on.
    if (m_currentStep < m_stepsCount) {
        FireEvent(kOnStepForward);
        PlayCurrentStep();
    } else {
        Deactivate();
    }
}

void CCutsceneInvoker::ScenarioFinished(const SEventCallInfo&) {
    // With the option off, the ended step stays current and a click or a skip has to move on.
    if (m_stepForwardOnScenarioEnd)
        StepForward();
    // Comes after the step forward, so the next step's "OnStepForward" and "OnScenarioPlay" have
    // already fired by now.
    FireEvent(kOnScenarioEnd);
    // Play sets the rectangle once and the first end that arrives here removes it, so it does not
    // last across steps that end by themselves.
    ClearZoomingRectangle();
}

void CCutsceneInvoker::ClearZoomingRectangle() {
    // Without a rectangle of its own the invoker leaves the scene's zooming alone, and one set
    // from elsewhere stays.
    if (!m_zoomRectangle.lock())
        return;
    if (std::shared_ptr<CBaseScene2D> scene = GetScene2D())
        scene->SetExternalZoomingRectangle(nullptr, 1.0f);
}

void CCutsceneInvoker::Deactivate() {
    // Cleared first: this is what ends the loop in RunThroughRemainingSteps, and from here on
    // clicks no longer step forward.
    m_playing = false;
    m_currentStep = 0;
    bool hudStops = false;
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    if (m_showBlackbars && hud)
        hudStops = hud->HideBlackBars(GetSelfObject(), kDoDeactivate);
    ShowSkipButton(false);
    // DoStop is left to the HUD only when HideBlackBars returns true; without black bars or
    // without a HUD it runs here, within the same call.
    if (!hudStops)
        DoStop();
}

void CCutsceneInvoker::DoStop() {
    if (std::shared_ptr<IHierarchyObject> home = m_originalParent.lock()) {
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        // If the invoker is already at home nothing is moved, and if the home is gone it stays in
        // its present parent, merely hidden.
        if (hierarchy && GetParent() != home)
            hierarchy->MoveObject(GetSelfObject(), home, false);
        // Play records a parent only while this is empty, so without the reset a later run would
        // return to the old place even if the invoker had since been moved.
        m_originalParent.Reset();
    }
    SetNoInput(true);
    Hide();
    // The invoker is home and hidden by now, and what these actions change is in place before the
    // save is requested below.
    FireEvent(kOnFinished);
    if (std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance())
        hints->SetRechargeRunning(true);
    SetInputFilter(false);
    if (!m_skipAutoSave)
        if (std::shared_ptr<CProject> project = GetProject())
            project->RequestSave();
    ClearZoomingRectangle();
}

void CCutsceneInvoker::RunThroughRemainingSteps() {
    IComment::SetVoicesAllowed(false);
    // Each turn plays the following step and then finishes it, so the step events still fire. From
    // step 1 of 3 it takes two turns: one to step 2, one to the end. The loop is bounded because
    // every turn raises the index and Play limits the count.
    while (IsPlaying())
        StepForward();
    IComment::SetVoicesAllowed(true);
}

void CCutsceneInvoker::SkipCutscene() {
    RunThroughRemainingSteps();
    ClearZoomingRectangle();
    // Fires after the steps have run out, hence after "OnFinished" when Deactivate calls DoStop
    // directly.
    FireEvent(kOnSkip);
}

// --- skip button and input filter --------------------------------------------------------------------

std::shared_ptr<CWidget> CCutsceneInvoker::GetSkipButton() const {
    if (std::shared_ptr<CWidget> custom = m_customSkipButton.lock())
        return custom;
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    return hud ? hud->GetCutsceneSkipButton() : nullptr;
}

void CCutsceneInvoker::ShowSkipButton(bool show) {
    std::shared_ptr<CWidget> button = GetSkipButton();
    if (!button)
        return;
    // With "Show skip" off, showing takes the other branch, so a button shared through the HUD is
    // disconnected and hidden rather than left as it was.
    if (show && m_showSkip) {
        button->ConnectTriggerOnce(kOnClick, GetSelfObject(), "SkipCutscene");
        button->Show();
    } else {
        // Every connection goes, the data's too.
        button->RemoveTrigger(kOnClick);
        button->Hide();
    }
}

void CCutsceneInvoker::SetInputFilter(bool on) {
    CActiveWidgetsFilter* filter = WidgetFilter();
    if (!filter)
        return;
    // Emptied before filling, so a second Play does not add the same entries twice.
    filter->ClearEntry(WIDGET_CATEGORY_CUTSCENE);
    if (!on)
        return;
    filter->AddAllowedClass("CWidget", WIDGET_CATEGORY_CUTSCENE);
    filter->AddAllowedObject(GetSelfObject(), WIDGET_CATEGORY_CUTSCENE);
    filter->AddAllowedObject(GetSkipButton(), WIDGET_CATEGORY_CUTSCENE);
}

// --- input and animation -------------------------------------------------------------------------------

void CCutsceneInvoker::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    if (m_playing && (kind == CLICK_LEFT || kind == CLICK_TOUCH) && m_stepForwardOnClick)
        StepForward();
}

bool CCutsceneInvoker::IsAnimating(float& remaining) {
    // The remaining time is not written in this case, so a caller should not rely on it while the
    // cut-scene plays.
    if (m_playing)
        return true;
    return CWidget::IsAnimating(remaining);
}

void CCutsceneInvoker::FinishAnimations() {
    CWidget::FinishAnimations();
    // The check keeps an idle invoker from firing "OnSkip" whenever animations are finished.
    if (m_playing)
        SkipCutscene();
}

// --- CCutsceneInvokerLooped -------------------------------------------------------------------------

void CCutsceneInvokerLooped::SkipCutscene() {
    // Covers the whole list, including steps already passed. The loop flags are not set again
    // afterwards, so a later Play finds these steps unlooped.
    for (size_t index = 0; index < GetStepCount(); ++index)
        if (std::shared_ptr<CCutsceneElement> step = MakeStep(index))
            step->SetLooped(false);
    RunThroughRemainingSteps();
    FireEvent(kOnSkip);
}

void CCutsceneInvokerLooped::OnMouseClick(int32_t kind, const vec2& position) {
    // Calls the widget's handler directly, not the base invoker's, which would step forward itself
    // and make one click count twice.
    CWidget::OnMouseClick(kind, position);
    if (!IsPlaying() || (kind != CLICK_LEFT && kind != CLICK_TOUCH))
        return;
    std::shared_ptr<CCutsceneElement> step = GetCurrentStep();
    // Read before the flag is cleared, since the decision below depends on what the step was when
    // the click came.
    const bool wasLooped = step && step->IsLooped();
    if (wasLooped)
        step->SetLooped(false);
    // Without stepping on click, the click only takes the loop off, and the running step plays on
    // to its own end.
    if (!m_stepForwardOnClick)
        return;
    StepForward();
    // The playing check has to come before the next lookup: Deactivate sets the index back to 0,
    // so after the last step GetCurrentStep would return the first one.
    if (!IsPlaying() || wasLooped)
        return;
    // For a plain step A, a looped B and then C, a click during A passes over B and lands on C,
    // while a click during B moves on to C only. At most one looped step is passed this way, so a
    // looped C keeps looping.
    if (std::shared_ptr<CCutsceneElement> next = GetCurrentStep(); next && next->IsLooped()) {
        next->SetLooped(false);
        StepForward();
    }
}

} // namespace Orvex
