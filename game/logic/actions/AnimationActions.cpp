/*
 * Carries out scripted actions on scenarios, panels, particle effects and the order of siblings.
 * The registration blocks tie authored property names to fields and flag bits; each DoAction then
 * resolves its reference at the moment it runs and answers false when the object is gone. Where a
 * target may be of several classes, casts tried in order choose the call. The play action also
 * keeps a loading state, set on creation and cleared after loading, which decides whether a
 * property edit may overwrite its stored time.
 */
#include "game/logic/actions/AnimationActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "effects/IParticleEffect2D.h"
#include "game/conversations/ICutsceneInvoker.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/IHUD.h"
#include "gui/widgets/Panel.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

namespace AnimationActionsFile {
namespace {

// The registration and OnPropertyChanged share these names; the comparison there works only while
// both use the same text.
const char* const kTargetProperty = "Target";
const char* const kSetTimeProperty = "Set time";
const char* const kTimeProperty = "Time";
const char* const kOnEnd = "OnEnd";

// The particle effect the reference names, as its play interface.
IParticleEffect2D* ResolveEffect(const base_reference_ptr& reference, std::shared_ptr<IHierarchyObject>& keep) {
    // The answer is a bare pointer into the object, so the caller's keep must stay in scope as
    // long as the effect is used. keep may be filled even when the answer is null, because the
    // class is tested after resolving.
    keep = ResolveObject(reference);
    if (!IsOfClassNamed(keep.get(), "CParticleEffect2D"))
        return nullptr;
    return dynamic_cast<IParticleEffect2D*>(keep.get());
}

} // namespace
} // namespace AnimationActionsFile

using namespace AnimationActionsFile;

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CPlayAnimationAction) {
    using C = CPlayAnimationAction;
    b.Field(kTargetProperty, &C::m_target);
    // The three switches share one word with "All conditions must be true" at 0x1, so they start
    // at 0x2. With "Set direction" and "Set time" on and the rest off, the word is 0x2 + 0x8 =
    // 0xA.
    b.Flag("Set direction", &C::m_customWord, C::kSetDirectionBit);
    b.Flag("Backward", &C::m_customWord, C::kBackwardBit);
    b.Flag(kSetTimeProperty, &C::m_customWord, C::kSetTimeBit);
    b.Field(kTimeProperty, &C::m_time);
}

ORVEX_REGISTER_ACTION(CStopAnimAction) {
    b.Field("Scenario", &CStopAnimAction::m_scenario).Desc("Select a Scenario to be stopped by this action.");
    b.Field("Jump To End", &CStopAnimAction::m_jumpToEnd);
}

ORVEX_REGISTER_ACTION(CJumpToAnimationTimeAction) {
    b.Field(kTargetProperty, &CJumpToAnimationTimeAction::m_target);
    b.Field("Time to set", &CJumpToAnimationTimeAction::m_timeToSet);
}

ORVEX_REGISTER_ACTION(CSetScenarioTimeAction) {
    b.Field(kTargetProperty, &CSetScenarioTimeAction::m_target);
    b.Field(kTimeProperty, &CSetScenarioTimeAction::m_time);
}

ORVEX_REGISTER_ACTION(CPlayFXAction) {
    b.Field("Particle", &CPlayFXAction::m_particle).Desc("Target ParticleEffect to be played by this action.");
}

ORVEX_REGISTER_ACTION(CStopFXAction) {
    b.Field("Particle", &CStopFXAction::m_particle).Desc("Select a ParticleEffect to be stopped by this action.");
    b.Field("Stop only emitters", &CStopFXAction::m_stopOnlyEmitters)
        .Desc("When selected, only particle emitters will be stopped. Already generated particles will remain in "
              "the game until they expire.");
}

ORVEX_REGISTER_ACTION(CMoveObjectAction) {
    b.Field(kTargetProperty, &CMoveObjectAction::m_target);
    b.Field("Moves Count", &CMoveObjectAction::m_movesCount);
}

ORVEX_REGISTER_ACTION(CInvokeCutsceneAction) {
    b.Field(kTargetProperty, &CInvokeCutsceneAction::m_target);
    b.Field("Movie", &CInvokeCutsceneAction::m_movie);
}

// --- play and stop -----------------------------------------------------------------------------

bool CPlayAnimationAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    if (auto scenario = std::dynamic_pointer_cast<CScenario>(target)) {
        // "Backward" has a say only together with "Set direction"; otherwise the scenario keeps
        // the direction it already has. Direction and length are both set before Play, so the run
        // starts with them.
        if (GetSetDirection())
            scenario->SetForward(!GetBackward());
        // A scenario without length keeps its keys (nothing to scale by).
        if (GetSetTime())
            scenario->ScaleToDuration(m_time);
        scenario->Play();
        return true;
    }
    if (auto panel = std::dynamic_pointer_cast<CPanel>(target)) {
        // A panel takes neither direction nor length from this action; those switches are ignored
        // here.
        panel->Play();
        return true;
    }
    return false;
}

bool CPlayAnimationAction::Probe() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    // A probe changes nothing: the direction and length stay, the lists of
    // the direction the body would play in only report.
    if (auto scenario = std::dynamic_pointer_cast<CScenario>(target))
        scenario->FireStartAndEndEventsFor(GetSetDirection() ? !GetBackward() : scenario->IsForward());
    return true;
}

void CPlayAnimationAction::OnCreatedInHierarchy(bool loadedFromFile) {
    CActionLogic::OnCreatedInHierarchy(loadedFromFile);
    // Stays set until OnLoaded, so references filled in by the load are not taken for edits. An
    // object not created from a file gets false and reacts to changes at once.
    m_loading = loadedFromFile;
}

void CPlayAnimationAction::OnLoaded() {
    CActionLogic::OnLoaded();
    // Cleared only after the base has finished, so a property change raised during its OnLoaded
    // still counts as part of the load.
    m_loading = false;
}

void CPlayAnimationAction::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CActionLogic::OnPropertyChanged(property);
    if (!property || m_loading)
        return;
    const std::string name = property->GetName();
    // Only the name is tested, so switching "Set time" off refreshes the length as well. "Time" is
    // not in the test: if the write below is reported back here, it ends at this line instead of
    // recursing.
    if (name != kTargetProperty && name != kSetTimeProperty)
        return;
    auto scenario = std::dynamic_pointer_cast<CScenario>(m_target.lock());
    // Without a scenario target the property is not even looked up, and the stored time stays as
    // it was.
    std::shared_ptr<IProperty> time = scenario ? FindProperty(kTimeProperty, std::string()) : nullptr;
    if (time)
        time->SetFloat(scenario->UpdateDuration());
}

bool CStopAnimAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = m_scenario.lock();
    if (!target)
        return false;
    if (auto scenario = std::dynamic_pointer_cast<CScenario>(target)) {
        if (m_jumpToEnd) {
            // Without "Auto loop" the finish ends the run and fires "OnEnd".
            const bool looping = scenario->SetLooping(false);
            // Looping has to be off during this call and is put back right after it, so the
            // scenario's own setting survives the action.
            scenario->Rewind();
            scenario->SetLooping(looping);
        }
        scenario->Stop();
        return true;
    }
    if (auto panel = std::dynamic_pointer_cast<CPanel>(target)) {
        // The panel stops before its last frame is set, so the frame chosen below is put on a
        // panel that is no longer playing.
        panel->Stop();
        if (m_jumpToEnd) {
            const int32_t frames = panel->GetFrameCount();
            // Frame indices start at 0: 10 frames give index 9, while 1 frame or none gives 0 and
            // never a negative index.
            panel->SetFrame(frames >= 2 ? frames - 1 : 0);
            panel->OnMovieEnded();
        }
        return true;
    }
    return false;
}

// --- positioning ---------------------------------------------------------------------------------

bool CJumpToAnimationTimeAction::DoAction() {
    std::shared_ptr<CPanel> panel = m_target.lock();
    if (!panel)
        return false;
    // The time is handed over as authored, with no range check here; true only says that the panel
    // was found.
    panel->SetTime(m_timeToSet);
    return true;
}

bool CSetScenarioTimeAction::DoAction() {
    std::shared_ptr<CScenario> scenario = m_target.lock();
    if (!scenario)
        return false;
    scenario->SetTime(m_time);
    return true;
}

// --- particle effects ------------------------------------------------------------------------------

bool CPlayFXAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IParticleEffect2D* effect = ResolveEffect(m_particle, keep);
    if (!effect)
        return false;
    // keep holds the effect's object alive until this call has returned.
    effect->ResumeEmitters();
    return true;
}

bool CStopFXAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IParticleEffect2D* effect = ResolveEffect(m_particle, keep);
    if (!effect)
        return false;
    if (m_stopOnlyEmitters)
        effect->StopEmitters();
    else
        effect->Stop();
    return true;
}

// --- sibling order -------------------------------------------------------------------------------

bool CMoveObjectAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    // Each step moves one place, and a refused step ends the loop. With a count of 3 and two
    // siblings behind the target, two moves succeed, the third answers false, and the action still
    // returns true.
    for (int32_t n = m_movesCount; n > 0 && target->MoveDown(); --n) {
    }
    // Runs only for negative counts: -2 skips the loop above and moves up at most twice. A count
    // of 0 enters neither loop.
    for (int32_t n = m_movesCount; n < 0 && target->MoveUp(); ++n) {
    }
    return true;
}

// --- cut-scenes -------------------------------------------------------------------------------------

bool CInvokeCutsceneAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    if (auto scenario = std::dynamic_pointer_cast<CScenario>(target)) {
        scenario->Play();
        // The bars are optional: without a HUD the scenario still plays and the action still
        // answers true.
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance()) {
            hud->ShowBlackBars();
            // The connection serves a single "OnEnd", so it is made again each time this action
            // starts the scenario.
            scenario->ConnectTriggerOnce(kOnEnd, hud->GetHudObject(), "HideBlackbars");
        }
        return true;
    }
    if (IsOfClassNamed(target.get(), "CHierarchySwitcher")) {
        // The answer of the call is not used; finding a switcher is enough for the action to count
        // as done.
        CallPlainMethod(*target, "DoSwitchTarget");
        return true;
    }
    // This step and the next do not exclude each other: an invoker target with "Movie" set starts
    // both. A panel target with no "Movie" fails this cast and is played below, through GetMovie's
    // fallback.
    if (auto invoker = std::dynamic_pointer_cast<ICutsceneInvoker>(target))
        invoker->Play();
    if (std::shared_ptr<CPanel> movie = GetMovie())
        movie->Play();
    // What it started runs on; the action itself is not counted as done.
    return false;
}

// Replaces the base's look at the item-picked condition: here a live target of any class is
// enough.
bool CInvokeCutsceneAction::IsAvailable() { return m_target.lock() != nullptr; }

std::shared_ptr<CScenario> CInvokeCutsceneAction::GetTargetScenario() const {
    return std::dynamic_pointer_cast<CScenario>(m_target.lock());
}

std::shared_ptr<CPanel> CInvokeCutsceneAction::GetMovie() const {
    // A "Movie" that no longer resolves is treated like an unset one, and the target gets its
    // turn.
    if (std::shared_ptr<CPanel> movie = m_movie.lock())
        return movie;
    return std::dynamic_pointer_cast<CPanel>(m_target.lock());
}

} // namespace Orvex
