/*
 * Finds the player's next useful step and shows it with effects, while a recharge limits how often
 * that can happen. A request searches from the open zoom or current scene into a list of records,
 * and the last record decides the effect, the recharge and the compass direction. Effects are
 * copies of configured scenarios or particle effects, placed by default under a helper object
 * beside the HUD. The queue of delayed copies and the follower lists hold weak pointers, so a
 * deleted copy or target just drops out. Update drives all of this each frame: the recharge count,
 * then the followers, then the queue, and last the periodic glimmer.
 */
#include "game/hints/HintSystem.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "effects/IParticleEffect2D.h"
#include "game/hints/HintCompass.h"
#include "game/hints/HintRandom.h"
#include "game/hints/PAHintLogic.h"
#include "game/logic/GameQueries.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemFlight.h"
#include "game/inventory/ItemObject.h"
#include "game/objects/GameMap.h"
#include "game/objects/GameMapLocation.h"
#include "game/objects/GameObject.h"
#include "game/objects/Comment.h"
#include "game/objects/HighLight.h"
#include "game/objects/IHUD.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "game/zoom/HOSwitcher.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomSwitcher.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/Widget.h"
#include "input/LowLevelInput.h"
#include "minigames/framework/IMinigame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace Orvex {

namespace HintSystemFile {
namespace {

// Set by the hint system's load, on whichever thread loads it.
std::atomic<std::weak_ptr<CHintSystem>> g_current;

} // namespace
} // namespace HintSystemFile

ORVEX_REGISTER_CLASS(CHintSystem, 0) {
    using C = CHintSystem;
    b.Field("HO hint scenario", &C::m_hoHintScenario)
        .Desc("Scenario played on HO objects to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("Item hint scenario", &C::m_itemHintScenario)
        .Desc("Scenario played on Item objects in game to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("Item in Inv hint scenario", &C::m_itemInInvHintScenario)
        .Desc("Scenario played on Items in inventory to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("AE hint scenario", &C::m_aeHintScenario)
        .Desc("Scenario played on Active Elements to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("HO switcher hint scenario", &C::m_hoSwitcherHintScenario)
        .Desc("Scenario played on HO switchers to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("MG switcher hint scenario", &C::m_mgSwitcherHintScenario)
        .Desc("Scenario played on Minigame switchers to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("Location switcher hint scenario", &C::m_locationSwitcherHintScenario)
        .Desc("Scenario played on Location switchers to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("Fly to Location switcher scenario", &C::m_flyToLocationSwitcherScenario)
        .Desc("Scenario played on FX flight to Location switcher."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("Zoom switcher hint scenario", &C::m_zoomSwitcherHintScenario)
        .Desc("Scenario played on Zoom switchers to indicate a hint."
              " The first track should animate the Position property of the hint FX or widget.");
    b.Field("Glimmering scenario", &C::m_glimmeringScenario)
        .Desc("Scenario played on objects in game to periodically show a glimmering visual cue.");
    b.Field("Hint load time", &C::m_loadTime).Desc("The duration of hint recharge process.");
    b.Field("Hint advanced load time", &C::m_advancedLoadTime)
        .Desc("The duration of hint recharge process when playing in Advanced mode.");
    b.Field("Hint expert load time", &C::m_expertLoadTime)
        .Desc("The duration of hint recharge process when playing in Expert mode.");
    b.Field("Recharge hint scenario", &C::m_rechargeScenario)
        .Desc("Scenario played to indicate the recharging of the hint button.");
    b.Field("Glimmering delta time", &C::m_glimmeringDelta).Desc("The duration between glimmering effects on objects.");
    b.Field("Hint button", &C::m_hintButton).Desc("Select a button which will release a hint.");
    b.Field("Floating Hint Effect", &C::m_floatingEffect)
        .Desc("When selected, the hint effects will fly through the screen from hint button to the highlighted "
              "object.");
    b.Field("Floating Hint Effect Speed", &C::m_floatingEffectSpeed).Desc("Animation speed of flying hint effect.");
    // Also the flight time when the speed is 0 or less, because no duration can be derived from
    // the distance then.
    b.Field("Floating Hint Effect Min Time", &C::m_floatingEffectMinTime)
        .Desc("Lower bound of flight animation time for flying hint effect.");
    b.Field("Comment show time", &C::m_commentShowTime)
        .Desc("The amount of time before the comment related to the hint is automatically hidden.");
    b.Field("Hint compass", &C::m_hintCompass).Desc("Compass pointing to hint target");
    b.Field("HintSystemEnabled", &C::m_enabled).Flags(FIELDFLAG_MARKED);
    b.Field("GlimmeringEnabled", &C::m_glimmeringEnabled).Flags(FIELDFLAG_MARKED);
    // OnLoaded connects the button's "OnClick" to this method by its name, so the string here and
    // the one there must stay the same.
    b.Method("ShowHint", &C::ShowHint);
    b.Method("ForceShowHint", &C::ForceShowHint);
    b.Method("Enable", &C::Enable);
    b.Method("Disable", &C::Disable);
    // StartRecharge connects the scenario's "OnEnd" to this name; if the two strings drift apart,
    // the button stays without input after a recharge.
    b.Method("LoadHintScenarioFinished", &C::LoadHintScenarioFinished);
    b.Event("Events", CHintSystem::kInvokedEvent);
    b.Trigger<void()>(CHintSystem::kInvokedEvent);
}

// The search engine lives from construction until DetachFromHierarchy drops it. After that every
// search answers false.
CHintSystem::CHintSystem() : m_logic(std::make_shared<CPAHintLogic>()) {}

CHintSystem::~CHintSystem() = default;

// The global holds a weak pointer, so this is empty before the first registration and again once
// the registered system is destroyed.
std::shared_ptr<CHintSystem> CHintSystem::GetInstance() { return HintSystemFile::g_current.load().lock(); }

// Registering again replaces the earlier instance: the last system to register answers both
// GetInstance and the IHintSystem interface.
void CHintSystem::Register() {
    if (auto self = std::dynamic_pointer_cast<CHintSystem>(GetSelfObject())) {
        HintSystemFile::g_current = self;
        IHintSystem::SetInstance(self);
    }
}

// --- requests ---------------------------------------------------------------------------------------------

void CHintSystem::ShowHint() {
    // The player's path to a hint: it is refused while the system is disabled or recharging.
    // ForceShowHint skips both checks and needs just a found target.
    if (!m_enabled)
        return;
    if (std::shared_ptr<CScenario> recharge = m_rechargeScenario.lock(); recharge && recharge->IsPlaying())
        return;
    // The recharge counted here blocks the same way.
    if (m_ownRechargeLeft > 0.0f)
        return;
    ForceShowHint();
}

void CHintSystem::ForceShowHint() {
    // Without a target nothing is posted, played or fired, so listeners to the event can rely on a
    // hint having been found.
    if (!RequestHint())
        return;
    PostProjectEvent(GAME_EVENT_USE, GAME_SUBJECT_HINT, -1.0f);
    PlayMechanicsSound(kInvokingSound);
    FireTrigger(kInvokedEvent);
    FireEventActions(kInvokedEvent);
}

bool CHintSystem::RequestHint() {
    // The list is kept as a member because PresentHint and the switcher comment read it after the
    // search. Both flags are on: the search is for presentation and may shuffle its candidates.
    if (!FindHintTargets(GetSearchRoot(), m_lastTargets, true, true))
        return false;
    PresentHint(m_lastTargets);
    // A successful search must leave a non-null last record, since it is dereferenced below. The
    // shared pointer keeps the record alive even if the list is cleared during the following
    // steps.
    const std::shared_ptr<SHintData> target = m_lastTargets.back();
    if (StartsRecharge(*target))
        BeginRechargeIfLong();
    if (m_hintCompass.lock())
        AimCompass(target);
    return true;
}

// Decides whether a hint costs a recharge. Pointing at a hierarchy switcher (5) or at the zoom's
// close control (8) is free, and mini-games and clicked objects answer for themselves through
// CountsHint. The remaining kinds, such as 0, 2, 4, 6, 7 and 9, fall to the default and always
// cost one.
bool CHintSystem::StartsRecharge(const SHintData& target) {
    switch (target.kind) {
    case HINT_KIND_TAKE_HIERARCHY_SWITCHER:
    case HINT_KIND_CLOSE_ZOOM:
        return false;
    case HINT_KIND_PLAY_MINIGAME: {
        auto minigame = std::dynamic_pointer_cast<IMinigame>(target.minigame);
        return minigame && minigame->CountsHint();
    }
    case HINT_KIND_CLICK_OBJECT: {
        // A clicked object may itself be a mini-game; its IMinigame answer then takes precedence
        // over the game object's own.
        if (auto minigame = std::dynamic_pointer_cast<IMinigame>(target.target))
            return minigame->CountsHint();
        return target.target && target.target->CountsHint();
    }
    default:
        return true;
    }
}

// Picks the narrowest scene the player is looking at: the open zoom's content, else the root of
// the project's current hierarchy, else the root of the hierarchy this object lives in. Each step
// falls through when its object is missing or does not cast, so the result can still be empty.
std::shared_ptr<CHierarchyObject> CHintSystem::GetSearchRoot() const {
    if (IZoomScene::IsZoomOpen())
        if (auto content = SceneCast<CHierarchyObject>(IZoomScene::GetOpenContent()))
            return content;
    if (std::shared_ptr<CProject> project = GetProject())
        if (const std::shared_ptr<CHierarchy>& current = project->GetCurrentHierarchy())
            if (auto root = SceneCast<CHierarchyObject>(current->GetRoot()))
                return root;
    std::shared_ptr<IHierarchy> own = GetHierarchy();
    return own ? SceneCast<CHierarchyObject>(own->GetRoot()) : nullptr;
}

bool CHintSystem::FindHintTargets(const std::shared_ptr<CHierarchyObject>& root, HintList& targets, bool present,
                                  bool shuffle) {
    // Cleared before the engine is checked, so a failed search or a system without an engine never
    // leaves an earlier result in the list.
    targets.clear();
    return m_logic && m_logic->Search(root, present, targets, shuffle);
}

bool CHintSystem::HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) {
    if (!hierarchy || !m_logic)
        return false;
    // The engine may go during the search (a probed list cannot detach us,
    // but the pointer is held for the whole search anyway).
    std::shared_ptr<CPAHintLogic> logic = m_logic;
    // A local list is used so that probing another scene does not overwrite the targets of the
    // last hint shown.
    HintList targets;
    // The mode belongs to the shared engine and must be switched off again after the search. An
    // early return added between the two calls would leave later real searches in probe mode.
    logic->SetProbeOnly(true);
    const bool found = FindHintTargets(SceneCast<CHierarchyObject>(hierarchy->GetRoot()), targets, false, false);
    logic->SetProbeOnly(false);
    return found;
}

bool CHintSystem::FindHintTargetsHere(HintList& targets) {
    return FindHintTargets(GetSearchRoot(), targets, true, false);
}

bool CHintSystem::FindHintTargetsSeeded(HintList& targets) {
    targets.clear();
    if (!m_logic)
        return false;
    // While this mode is on, HintRandom steps its own generator instead of the C library's. The
    // library generator is seeded from the same state, so draws taken from it repeat too for an
    // equal state.
    SetHintRandomSeeded(true);
    OrvexSrand(static_cast<uint32_t>(GetHintRandomSeed()));
    const bool found = m_logic->Search(GetSearchRoot(), true, targets, true);
    // Back to the normal source, otherwise later hint shuffles would go on stepping the seeded
    // state.
    SetHintRandomSeeded(false);
    return found;
}

// Maps a record to the one object that stands for it. It answers empty for the close-zoom kind,
// which fills no slot, and whenever the slot of the kind is empty.
std::shared_ptr<IHierarchyObject> CHintSystem::MainObjectOf(const SHintData& target) {
    switch (target.kind) {
    case HINT_KIND_PICK_UP_ITEM:
        return target.queried;
    case HINT_KIND_CLICK_OBJECT:
    case HINT_KIND_USE_ITEM:
        return target.target;
    case HINT_KIND_PLAY_MINIGAME:
        return target.minigame;
    case HINT_KIND_FIND_HIDDEN_OBJECT:
        // The single item is more precise than the round; a round without an item to find is
        // represented by the round itself.
        if (target.hiddenItem)
            return std::static_pointer_cast<CHierarchyObject>(target.hiddenItem);
        return std::static_pointer_cast<CHierarchyObject>(target.round);
    case HINT_KIND_TAKE_HIERARCHY_SWITCHER:
    case HINT_KIND_TAKE_MINIGAME_SWITCHER:
        return target.hierarchySwitcher;
    case HINT_KIND_TAKE_ZOOM_SWITCHER:
        return std::static_pointer_cast<CHierarchyObject>(target.zoomSwitcher);
    case HINT_KIND_OPEN_MAP:
        return target.map;
    default:
        return nullptr;
    }
}

// Appends one action per record in the search's order, without clearing the caller's vector.
// Shuffling is off, and unlike a shown hint, which is taken from the last record, the whole list
// is reported.
void CHintSystem::CollectNextActions(std::vector<SHintAction>& actions) {
    HintList targets;
    if (!FindHintTargetsHere(targets))
        return;
    for (const std::shared_ptr<SHintData>& target : targets) {
        SHintAction action;
        action.kind = target->kind;
        // Can be empty, for example for a close-zoom record, so a reader of the actions has to
        // check it.
        action.object = MainObjectOf(*target);
        if (target->kind == HINT_KIND_USE_ITEM)
            action.item = std::static_pointer_cast<CHierarchyObject>(target->item);
        actions.push_back(std::move(action));
    }
}

void CHintSystem::PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) {
    // All targets are remembered, but just the first one that is a 2D object gets the effect and
    // the highlight point; the loop returns there.
    m_pointedTargets = targets;
    for (const auto& target : targets) {
        if (auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(target)) {
            PlayAEHintOn({object});
            CHighLight::SetHintPoint(object->GetWorldPosition());
            return;
        }
    }
}

// --- recharge ---------------------------------------------------------------------------------------------

float CHintSystem::GetRechargeTime() const {
    // The active cheat profile overrides every difficulty. Otherwise level 1 takes the advanced
    // time, 2 and 3 the expert time, and level 0, other levels or a missing profile the plain load
    // time. A configured time of 0 or less becomes kLeastRechargeTime, so callers always scale the
    // scenario to the result of a real duration setting.
    if (IsCheatProfileActive())
        return kCheatRechargeTime;
    float time = m_loadTime;
    if (std::shared_ptr<IProfile> profile = GetActiveLogicProfile()) {
        const int32_t level = profile->GetDifficulty();
        if (level == 1)
            time = m_advancedLoadTime;
        else if (level == 2 || level == 3)
            time = m_expertLoadTime;
    }
    return time <= 0.0f ? kLeastRechargeTime : time;
}

void CHintSystem::BeginRechargeIfLong() {
    // A recharge below the threshold is skipped altogether: the button is never blocked and the
    // next hint is available at once.
    if (GetRechargeTime() < kMinRechargeTime)
        return;
    StartRecharge();
    SetButtonInput(false);
}

void CHintSystem::StartRecharge() {
    const float time = GetRechargeTime();
    std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    if (!scenario) {
        // Nothing would free the button: the count runs here instead.
        m_ownRechargeLeft = time;
        return;
    }
    // The scenario is stretched or shortened to the recharge time, so one animation serves all
    // difficulties and its end marks the end of the recharge.
    scenario->ScaleToDuration(time);
    scenario->Play();
    scenario->ConnectTriggerOnce("OnEnd", GetSelfObject(), "LoadHintScenarioFinished");
}

void CHintSystem::LoadHintScenarioFinished() {
    // Shared end of both recharge forms: the scenario's "OnEnd" calls it by name and Update calls
    // it when its own count runs out. Zeroing the count also makes a direct call from OnLoaded end
    // a count that has just begun.
    m_ownRechargeLeft = 0.0f;
    SetButtonInput(true);
}

void CHintSystem::SetButtonInput(bool accepts) {
    if (std::shared_ptr<CWidget> button = m_hintButton.lock())
        button->SetNoInput(!accepts);
}

bool CHintSystem::IsRecharging() const {
    // The two forms are checked separately because a recharge without a scenario exists just as
    // this count.
    if (m_ownRechargeLeft > 0.0f)
        return true;
    std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    return scenario && scenario->IsPlaying();
}

void CHintSystem::SetRechargeRunning(bool running) {
    // The flag is set before the scenario is looked up, since it is what stops the count in Update
    // when there is no scenario. Pausing and unpausing check the scenario's state first, so a
    // repeated call changes nothing.
    m_ownRechargePaused = !running;
    std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    if (!scenario)
        return;
    if (!running && scenario->IsPlaying())
        scenario->Pause();
    else if (running && scenario->IsPaused())
        scenario->Unpause();
}

void CHintSystem::SetButtonShown(bool shown) {
    std::shared_ptr<CWidget> button = m_hintButton.lock();
    if (!button)
        return;
    if (shown)
        button->FadeIn(kButtonFadeTime);
    else
        button->FadeOut(kButtonFadeTime);
    // The recharge stands still while the button is hidden and goes on when it returns, so hiding
    // the button does not shorten the wait.
    SetRechargeRunning(shown);
}

// --- scene object -----------------------------------------------------------------------------------------

void CHintSystem::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    // Runs even while hints are disabled, so a recharge already begun still completes and frees
    // the button.
    if (m_ownRechargeLeft > 0.0f && !m_ownRechargePaused) {
        m_ownRechargeLeft -= timeStep;
        if (m_ownRechargeLeft <= 0.0f)
            LoadHintScenarioFinished();
    }
    // Followers go before the queue: a copy whose delay ends in this frame then starts with its
    // keys already moved to the current object positions.
    UpdateFollowers();
    UpdatePendingScenarios(timeStep);
    if (!m_enabled || !m_glimmeringEnabled)
        return;
    m_glimmeringTimer += timeStep;
    if (m_glimmeringTimer >= m_glimmeringDelta) {
        // Reset to zero instead of reduced by the delta, so a long frame gives one glimmer. With a
        // delta of 5 and a frame of 12 seconds the timer restarts at 0 and the excess 7 is
        // dropped.
        m_glimmeringTimer = 0.0f;
        Glimmer();
    }
}

void CHintSystem::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    // A system read from a file registers in OnLoaded instead, so each way of coming into being
    // registers once.
    if (!loadedFromFile)
        Register();
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
        hierarchy && hierarchy->IsEditorHierarchy())
        RegisterMechanicsSound(kInvokingSound);
}

void CHintSystem::OnLoaded() {
    CHierarchyObject::OnLoaded();
    Register();
    std::shared_ptr<CWidget> button = m_hintButton.lock();
    if (button)
        button->ConnectTriggerOnce("OnClick", GetSelfObject(), "ShowHint");
    std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    // The guard stays raised from here on, and is lowered just around the FinishMotion call below.
    if (scenario)
        scenario->SetFinishGuard(true);
    // A visible button without input is taken as the mark of an interrupted recharge. In any other
    // state there is nothing to complete.
    if (!button || !button->IsNoInput() || !button->IsVisibleInHierarchy())
        return;
    // Saved during a recharge: it is completed at once.
    if (GetRechargeTime() >= kMinRechargeTime) {
        // The recharge is started before it is finished, so that "OnEnd" is connected when
        // FinishMotion ends the scenario and the button is freed the usual way.
        StartRecharge();
        SetButtonInput(false);
    }
    if (scenario) {
        scenario->SetFinishGuard(false);
        scenario->FinishMotion();
        scenario->SetFinishGuard(true);
    }
    // Without a scenario no "OnEnd" frees the button: it is freed here.
    if (!scenario || !scenario->IsPlaying())
        LoadHintScenarioFinished();
}

void CHintSystem::OnLeave() {
    CHierarchyObject::OnLeave();
    // The candidates belong to the scene being left; the next glimmer collects them afresh.
    m_glimmerCandidates.clear();
}

void CHintSystem::DetachFromHierarchy() {
    // The records own their scene objects through shared pointers. Dropping the list and the
    // engine here keeps a detached system from holding those objects alive.
    m_lastTargets.clear();
    m_logic.reset();
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex

// --- presentation -----------------------------------------------------------------------------------------

namespace Orvex {

namespace HintPresentationFile {
namespace {

std::shared_ptr<CHierarchyObject2D> As2D(const std::shared_ptr<IHierarchyObject>& object) {
    return std::dynamic_pointer_cast<CHierarchyObject2D>(object);
}

// Posts the object's world position to the highlight.
void PostHintPoint(const std::shared_ptr<CHierarchyObject2D>& object) {
    if (object)
        CHighLight::SetHintPoint(object->GetWorldPosition());
}

// The text shown with a click or item-use hint: an item object's own text
// is its pick-up hint, which does not go with a click.
const std::string& ActionHintText(CGameObject& object) {
    // Static because the function returns a reference: a local empty string would be gone when the
    // caller reads it.
    static const std::string none;
    if (dynamic_cast<CItemObject*>(&object))
        return none;
    return object.GetHintText();
}

// The mini-game's own hint ("OnShowHint"); false for an object that shows
// none.
bool ShowOwnHint(const std::shared_ptr<IHierarchyObject>& object) {
    // Two conditions must hold: the object is a mini-game, and it is a game object whose ShowHint
    // can be called. The click case relies on a false answer to play the general effect instead.
    if (!std::dynamic_pointer_cast<IMinigame>(object))
        return false;
    auto game = std::dynamic_pointer_cast<CGameObject>(object);
    if (game)
        game->ShowHint();
    return game != nullptr;
}

// A world point in the space of the key values of the track: the parent
// space of the object it animates (the point itself without one).
vec2 ToKeySpace(CTrack& track, const vec2& world) {
    // A track's keys are read in the animated object's parent space. Writing a world position into
    // them directly would misplace the effect as soon as that parent is moved or scaled.
    auto animated = SceneCast<CHierarchyObject2D>(track.GetTarget());
    return animated ? animated->WorldToParent(world, false) : world;
}

vec2 HudPosition() {
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    auto object = As2D(hud ? hud->GetHudObject() : nullptr);
    return object ? object->GetPosition() : vec2{0.0f, 0.0f};
}

// Every object of the subtree below the top (the top excluded) that casts
// to T, in tree order.
template <class T>
std::vector<std::weak_ptr<T>> CollectBelow(const std::shared_ptr<IHierarchyObject>& top) {
    // Weak pointers, because stopping or finishing one collected object can delete others before
    // the caller reaches them.
    std::vector<std::weak_ptr<T>> found;
    for (CHierarchyObjectIterator it(top); auto object = it.Current(); it.Advance()) {
        if (object == top)
            continue;
        if (auto cast = std::dynamic_pointer_cast<T>(object))
            found.push_back(cast);
    }
    return found;
}

} // namespace
} // namespace HintPresentationFile

namespace HPF = HintPresentationFile;

void CHintSystem::ShowHintComment(const std::string& text) const {
    if (!text.empty())
        CComment::ShowMinorComment(text, m_commentShowTime);
}

void CHintSystem::PresentHint(const HintList& targets) {
    // Just the last record is presented. The earlier ones matter for a hierarchy switcher alone,
    // whose comment is taken from them.
    if (targets.empty() || !targets.back())
        return;
    const SHintData& target = *targets.back();
    switch (target.kind) {
    case HINT_KIND_PICK_UP_ITEM:
        if (target.queried) {
            HPF::PostHintPoint(target.queried);
            PlayHintScenario(m_itemHintScenario.lock(), target.queried, nullptr, 0.0f);
            ShowHintComment(target.queried->GetHintText());
        }
        break;
    case HINT_KIND_CLICK_OBJECT:
        if (target.target) {
            // A mini-game's own hint replaces the general effect, but the highlight point and the
            // comment follow in both cases.
            if (!HPF::ShowOwnHint(target.target))
                PlayHintScenario(m_aeHintScenario.lock(), target.target, nullptr, 0.0f);
            HPF::PostHintPoint(target.target);
            ShowHintComment(HPF::ActionHintText(*target.target));
        }
        break;
    case HINT_KIND_USE_ITEM: {
        // The hint has two stages: an effect on the item, then one that flies from the item to the
        // place of use. The first stage's arrival time is the second one's delay. With the
        // floating effect off it stays 0 and both play at once.
        float arrival = 0.0f;
        std::shared_ptr<CHierarchyObject2D> showing;
        if (target.item) {
            showing = ItemShowingObject(*target.item);
            std::shared_ptr<CHierarchyObject> effect = m_itemHintScenario.lock();
            if (target.item->IsInInventorySlot()) {
                if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
                    inventory->PresentItemHint(target.item);
                // An item in a slot has its own effect, as it is shown in the inventory and not in
                // the scene.
                effect = m_itemInInvHintScenario.lock();
            }
            if (showing)
                arrival = PlayHintScenario(effect, showing, nullptr, 0.0f);
        }
        if (target.target) {
            HPF::PostHintPoint(target.target);
            // When the item is shown nowhere, the start is empty and the delay 0, so the effect
            // begins at the scenario's own first key without waiting.
            PlayHintScenario(m_aeHintScenario.lock(), target.target, showing, arrival);
            ShowHintComment(HPF::ActionHintText(*target.target));
        }
        break;
    }
    case HINT_KIND_PLAY_MINIGAME:
        HPF::ShowOwnHint(target.minigame);
        break;
    case HINT_KIND_FIND_HIDDEN_OBJECT:
        if (target.round) {
            HPF::PostHintPoint(target.round);
            // A round whose mini-game is running shows that game's hint and leaves the item out. A
            // round without either gets just the highlight point.
            if (target.round->IsMinigameRunning())
                HPF::ShowOwnHint(std::dynamic_pointer_cast<IHierarchyObject>(target.round->GetMinigame()));
            else if (target.hiddenItem)
                PlayHintScenario(m_hoHintScenario.lock(), target.hiddenItem, nullptr, 0.0f);
        }
        break;
    case HINT_KIND_TAKE_HIERARCHY_SWITCHER:
        PresentSwitcherHint(targets);
        break;
    case HINT_KIND_TAKE_ZOOM_SWITCHER:
        if (target.zoomSwitcher) {
            HPF::PostHintPoint(target.zoomSwitcher);
            PlayHintScenario(m_zoomSwitcherHintScenario.lock(), target.zoomSwitcher, nullptr, 0.0f);
        }
        break;
    case HINT_KIND_TAKE_MINIGAME_SWITCHER:
        if (target.hierarchySwitcher) {
            HPF::PostHintPoint(target.hierarchySwitcher);
            PlayHintScenario(m_mgSwitcherHintScenario.lock(), target.hierarchySwitcher, nullptr, 0.0f);
        }
        break;
    case HINT_KIND_CLOSE_ZOOM:
        // The record of this kind carries no object, so the close control is looked up in the zoom
        // that is open now; nothing plays when either is missing.
        if (auto content = SceneCast<CZoomContent>(IZoomScene::GetOpenContent()))
            if (std::shared_ptr<CHierarchyObject2D> close = content->GetCloseButton())
                PlayHintScenario(m_zoomSwitcherHintScenario.lock(), close, nullptr, 0.0f);
        break;
    case HINT_KIND_OPEN_MAP:
        if (target.map)
            target.map->PresentHint(*this);
        break;
    default:
        break;
    }
}

void CHintSystem::PresentSwitcherHint(const HintList& targets) {
    const std::shared_ptr<CHierarchySwitcher>& switcher = targets.back()->hierarchySwitcher;
    if (!switcher)
        return;
    // A hidden-object switcher gets its own effect and nothing more: no flight, no arrow image and
    // no navigation comment.
    if (SceneCast<CHOSwitcher>(switcher)) {
        PlayHintScenario(m_hoSwitcherHintScenario.lock(), switcher, nullptr, 0.0f);
        return;
    }
    float arrival = 0.0f;
    if (m_floatingEffect)
        arrival = PlayHintScenario(m_flyToLocationSwitcherScenario.lock(), switcher, nullptr, 0.0f);
    // This call already starts the copy. It is kept so that its picture can be changed and, with a
    // floating effect, its start put off.
    auto copy = SceneCast<CScenario>(PlayHintScenarioInPlace(m_locationSwitcherHintScenario.lock(), switcher));
    if (std::shared_ptr<CTrack> track = copy ? copy->GetTrack(0) : nullptr) {
        // The effect shows the switcher's navigation arrow.
        const std::string image = switcher->GetHintImage();
        if (auto panel = SceneCast<CPanel>(track->GetTarget()); panel && !image.empty())
            panel->SetTexture(image);
        const unsigned count = track->GetKeyCount();
        vec2 value;
        // The first and last keys follow the switcher. With no keys, count - 1 wraps round to a
        // huge index, but the count check below keeps it from being used. With one key both
        // indices are 0, and the break avoids a second follower for the same key.
        for (unsigned index : {0u, count - 1}) {
            if (count > 0 && track->GetKeyVec2(index, value))
                m_keyFollowers.push_back({track, index, switcher});
            if (count == 1)
                break;
        }
        if (m_floatingEffect) {
            // The copy was started in place, but the flight towards the switcher is still under
            // way. It is stopped and queued to start again when the flight arrives.
            copy->Stop();
            StartOrQueueScenario(copy, arrival);
        }
    }
    // The navigation comment: the text of the farther scene's target.
    for (size_t n = targets.size() - 1; n-- > 0;) {
        // The walk goes backwards from the record before the switcher's. For a list of a use-item
        // record and a switcher record, n starts at 1, is lowered to 0, and the use-item record
        // supplies the text.
        const SHintData& record = *targets[n];
        std::shared_ptr<IHierarchyObject> object;
        switch (record.kind) {
        case HINT_KIND_PICK_UP_ITEM:
            object = record.queried;
            break;
        case HINT_KIND_CLICK_OBJECT:
        case HINT_KIND_USE_ITEM:
            object = record.target;
            break;
        case HINT_KIND_PLAY_MINIGAME:
            object = record.minigame;
            break;
        case HINT_KIND_FIND_HIDDEN_OBJECT:
            if (record.round) {
                ShowHintComment(record.round->GetSwitcherHintText());
                return;
            }
            break;
        default:
            // Switcher, close-zoom and map records have no text of their own, so the walk goes on
            // to the record before them.
            continue;
        }
        if (auto game = std::dynamic_pointer_cast<CGameObject>(object))
            ShowHintComment(game->GetSwitcherHintText());
        // The nearest record with a real target decides. Its text may be empty, and then no
        // comment is shown; earlier records are not tried.
        return;
    }
}

float CHintSystem::PlayHintScenario(const std::shared_ptr<CHierarchyObject>& effect,
                                    const std::shared_ptr<CHierarchyObject2D>& target,
                                    const std::shared_ptr<CHierarchyObject2D>& start, float delay) {
    // Without flights the start and the delay are ignored, and the answer is 0, so a caller that
    // chains a second effect starts it at once.
    if (!m_floatingEffect) {
        PlayHintScenarioInPlace(effect, target);
        return 0.0f;
    }
    auto scenario = SceneCast<CScenario>(effect);
    std::shared_ptr<CHierarchyObject2D> parent = GetTempObjectsParent();
    // Just a scenario can fly. When no copy can be made the delay is handed back unchanged, which
    // keeps the timing of a chained effect.
    std::shared_ptr<CScenario> copy = scenario && parent ? scenario->CloneFor(parent, nullptr) : nullptr;
    if (!copy)
        return delay;
    vec2 from{0.0f, 0.0f};
    vec2 to{0.0f, 0.0f};
    float keyOneTime = 0.0f;
    if (std::shared_ptr<CTrack> track = copy->GetTrack(0)) {
        // Without a current HUD the flight starts from the key's own value.
        const vec2 offset = HPF::HudPosition();
        vec2 keyStart{0.0f, 0.0f};
        const unsigned count = track->GetKeyCount();
        // Read before the copy is rescaled, as the arrival time below is worked out from the
        // unscaled times.
        track->GetKeyTime(1, keyOneTime);
        for (unsigned index = 0; index < count; ++index) {
            vec2 value;
            if (!track->GetKeyVec2(index, value))
                continue;
            if (index == 0) {
                from = start ? start->GetWorldPosition() : value;
                if (start)
                    m_keyFollowers.push_back({track, index, start});
                keyStart = vec2{from.x + offset.x, from.y + offset.y};
                track->SetKeyVec2(index, HPF::ToKeySpace(*track, keyStart));
            } else {
                // Every key after the first gets the target's position, so with three keys the
                // effect arrives at key 1 and stays there until key 2.
                to = target ? target->GetWorldPosition() : value;
                if (target)
                    m_keyFollowers.push_back({track, index, target});
                track->SetKeyVec2(index, HPF::ToKeySpace(*track, to));
            }
        }
    }
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // The flight lasts distance divided by speed, but never less than the minimum. At speed 300
    // and a minimum of 0.5, a distance of 600 takes 2 seconds, while 60 would take 0.2 and is
    // raised to 0.5.
    const float flight =
        std::max(m_floatingEffectSpeed > 0.0f ? distance / m_floatingEffectSpeed : 0.0f, m_floatingEffectMinTime);
    // Must be taken before ScaleToDuration, since the ratio of the new length to the old one
    // converts the time of key 1.
    const float length = copy->UpdateDuration();
    copy->ScaleToDuration(flight);
    copy->SetAutoDelete(true);
    StartOrQueueScenario(copy, delay);
    // The answer is the moment the effect reaches key 1, counted from now. With a length of 2, key
    // 1 at 1, a flight of 0.5 and a delay of 0.25 it is 0.5 / 2 * 1 + 0.25 = 0.5 seconds.
    return length > 0.0f ? flight / length * keyOneTime + delay : delay;
}

std::shared_ptr<CHierarchyObject> CHintSystem::PlayHintScenarioInPlace(
    const std::shared_ptr<CHierarchyObject>& effect, const std::shared_ptr<CHierarchyObject2D>& target,
    std::shared_ptr<CHierarchyObject> parent) {
    // Plays a copy of the effect at the target without a flight, and returns that copy, or empty
    // when nothing was started. The effect may be a scenario or a particle effect; other objects
    // are ignored. Without a given parent the copy goes under the shared helper object.
    if (!effect || !GetInstance())
        return nullptr;
    if (!parent)
        parent = GetTempObjectsParent();
    if (!parent)
        return nullptr;
    if (auto scenario = SceneCast<CScenario>(effect)) {
        std::shared_ptr<CScenario> copy = scenario->CloneFor(parent, nullptr);
        if (!copy)
            return nullptr;
        std::shared_ptr<CTrack> track = copy->GetTrack(0);
        if (!track) {
            // A copy that cannot play would stay under the parent.
            if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(copy->GetHierarchy()))
                hierarchy->DeleteObject(copy);
            return nullptr;
        }
        copy->SetAutoDelete(true);
        // The animated object is moved to the target every frame from the next UpdateFollowers on,
        // for as long as the copy exists.
        if (auto animated = SceneCast<CHierarchyObject2D>(track->GetTarget()); animated && target)
            m_effectFollowers.push_back({copy, target, animated});
        copy->Play();
        return copy;
    }
    if (!dynamic_cast<IParticleEffect2D*>(effect.get()))
        return nullptr;
    std::shared_ptr<CHierarchyObject2D> copy = InstantiateParticleEffect(HPF::As2D(effect), parent);
    auto* particles = dynamic_cast<IParticleEffect2D*>(copy.get());
    if (!particles)
        return nullptr;
    // A particle effect is placed once and gets no follower, so it stays where it started if the
    // target moves.
    if (target)
        copy->SetWorldPosition(target->GetWorldPosition());
    particles->SetAutoDelete(true);
    particles->Play();
    return copy;
}

void CHintSystem::StartOrQueueScenario(const std::shared_ptr<CScenario>& copy, float delay) {
    if (!copy)
        return;
    // The queue holds the copy weakly: the scene owns it, and a copy deleted while waiting is
    // simply dropped. A delay of 0 or less starts it immediately.
    if (delay > 0.0f)
        m_pending.push_back({copy, delay});
    else
        copy->Play();
}

void CHintSystem::UpdatePendingScenarios(float timeStep) {
    for (size_t n = m_pending.size(); n-- > 0;) {
        // A copy's play may run actions that empty the queue.
        if (n >= m_pending.size())
            continue;
        SPendingScenario& entry = m_pending[n];
        // With a delay of 0.5 and frames of 0.2 seconds the rest goes 0.3, 0.1, -0.1, so the copy
        // starts in the third frame.
        entry.delay -= timeStep;
        std::shared_ptr<CScenario> copy = entry.scenario.lock();
        if (copy && entry.delay > 0.0f)
            continue;
        // Erased before the copy plays, because Play may change the queue. The entry reference is
        // invalid from here on, so just the locked copy is used.
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(n));
        if (copy)
            copy->Play();
    }
}

void CHintSystem::UpdateFollowers() {
    // Walks backwards so that erasing an entry does not make the loop skip its neighbour.
    for (size_t n = m_keyFollowers.size(); n-- > 0;) {
        SKeyFollower& entry = m_keyFollowers[n];
        std::shared_ptr<CTrack> track = entry.track.lock();
        if (!track) {
            m_keyFollowers.erase(m_keyFollowers.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        // Rewritten each frame, so a running flight bends towards a moving object. When the object
        // is gone but the track lives on, the key keeps its last position.
        if (std::shared_ptr<CHierarchyObject2D> object = entry.object.lock())
            track->SetKeyVec2(entry.key, HPF::ToKeySpace(*track, object->GetWorldPosition()));
    }
    for (size_t n = m_effectFollowers.size(); n-- > 0;) {
        SEffectFollower& entry = m_effectFollowers[n];
        // The copy's lifetime decides when the entry goes. A lost target or animated object just
        // stops the movement until the copy is deleted.
        if (entry.copy.expired()) {
            m_effectFollowers.erase(m_effectFollowers.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        std::shared_ptr<CHierarchyObject2D> target = entry.target.lock();
        std::shared_ptr<CHierarchyObject2D> animated = entry.animated.lock();
        if (target && animated)
            animated->SetWorldPosition(target->GetWorldPosition());
    }
}

std::shared_ptr<CHierarchyObject2D> CHintSystem::GetTempObjectsParent() {
    // The helper is cached weakly, so when the HUD and its surroundings are replaced the lookup
    // below runs again.
    if (std::shared_ptr<CHierarchyObject2D> parent = m_tempParent.lock())
        return parent;
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    std::shared_ptr<IHierarchyObject> holder = hud ? hud->GetHudObject() : nullptr;
    if (!holder)
        return nullptr;
    // The helper becomes a sibling of the HUD object when that has a parent, and its child
    // otherwise.
    if (std::shared_ptr<IHierarchyObject> above = holder->GetParent())
        holder = above;
    // An existing helper is reused by name first; creating without this check would add another
    // one each time the cached pointer is lost.
    std::shared_ptr<IHierarchyObject> child = holder->FindChild(kTempObjectsParentName);
    if (!child)
        child = holder->CreateChild(kTempObjectsParentName, "CHierarchyObject2D");
    std::shared_ptr<CHierarchyObject2D> parent = HPF::As2D(child);
    m_tempParent = parent;
    return parent;
}

void CHintSystem::CancelHint() {
    std::shared_ptr<CHierarchyObject2D> parent = GetTempObjectsParent();
    if (!parent)
        return;
    // Emptied first, so that a copy waiting for its delay is not started by a later frame after
    // the hint was cancelled.
    m_pending.clear();
    for (const std::weak_ptr<CScenario>& weak : HPF::CollectBelow<CScenario>(parent)) {
        std::shared_ptr<CScenario> scenario = weak.lock();
        if (!scenario || scenario->IsDetached())
            continue;
        // A running copy is halted where it is, and its widgets fade out below. One that is not
        // running, such as a copy that was queued, is handled by the play and finish that follow.
        if (scenario->IsPlaying()) {
            scenario->Stop();
            continue;
        }
        // Never shown mid-way: it jumps to its end (and removes itself).
        scenario->Play();
        scenario->FinishMotion();
    }
    for (const std::weak_ptr<IParticleEffect2D>& weak : HPF::CollectBelow<IParticleEffect2D>(parent))
        if (std::shared_ptr<IParticleEffect2D> effect = weak.lock())
            effect->StopEmitters();
    for (const std::weak_ptr<CWidget>& weak : HPF::CollectBelow<CWidget>(parent)) {
        std::shared_ptr<CWidget> widget = weak.lock();
        // Checked again here because stopping or finishing the scenarios above may have removed
        // some of the widgets under the helper.
        if (!widget || widget->IsDetached())
            continue;
        widget->SetForceColor(true);
        widget->FadeOut(kCancelFadeTime);
    }
}

void CHintSystem::PlayAEHintOn(const std::vector<std::shared_ptr<CHierarchyObject2D>>& objects) {
    for (const std::shared_ptr<CHierarchyObject2D>& object : objects)
        if (object)
            PlayHintScenario(m_aeHintScenario.lock(), object, nullptr, 0.0f);
}

void CHintSystem::AimCompass(const std::shared_ptr<SHintData>& target) {
    if (std::shared_ptr<CHintCompass> compass = m_hintCompass.lock())
        compass->SetTarget(target);
}

// --- glimmering -------------------------------------------------------------------------------------------

bool CHintSystem::InOpenZoom(CGameObject& object) { return object.IsCurrentOfOwner(); }

void CHintSystem::Glimmer() {
    if (std::shared_ptr<IProfile> profile = GetActiveLogicProfile()) {
        const int32_t level = profile->GetDifficulty();
        // Difficulty levels 1 to 3 get no glimmer. Level 0, or play without an active profile,
        // does.
        if (level >= 1 && level <= 3)
            return;
    }
    CollectGlimmerCandidates();
    if (m_glimmerCandidates.empty())
        return;
    const size_t count = m_glimmerCandidates.size();
    // Scales a random unit value to an index: 4 candidates and 0.6 give 2.4, cut to 2. The check
    // below catches a product that reaches the count itself.
    size_t index = static_cast<size_t>(static_cast<float>(count) * OrvexRandUnit());
    if (index >= count)
        index = count - 1;
    std::shared_ptr<CGameObject> object = m_glimmerCandidates[index].lock();
    // The chosen object leaves the list, so it does not glimmer again until the remaining
    // candidates are used up or pruned and the list is filled anew.
    m_glimmerCandidates.erase(m_glimmerCandidates.begin() + static_cast<std::ptrdiff_t>(index));
    if (object)
        PlayGlimmer(object);
}

void CHintSystem::CollectGlimmerCandidates() {
    const bool zoomOpen = IZoomScene::IsZoomOpen();
    // First drops the candidates that are gone, can no longer glimmer or lie outside an open zoom.
    // The scene is walked again just when none is left, which spares a full walk at most glimmers.
    for (size_t n = m_glimmerCandidates.size(); n-- > 0;) {
        std::shared_ptr<CGameObject> object = m_glimmerCandidates[n].lock();
        if (!object || !object->CanGlimmer() || (zoomOpen && !InOpenZoom(*object)))
            m_glimmerCandidates.erase(m_glimmerCandidates.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (!m_glimmerCandidates.empty())
        return;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    if (!root)
        return;
    std::vector<std::weak_ptr<CGameObject>> objects = HPF::CollectBelow<CGameObject>(root);
    bool onlyZoom = false;
    for (size_t n = objects.size(); n-- > 0;) {
        std::shared_ptr<CGameObject> object = objects[n].lock();
        if (!object)
            continue;
        const bool inZoom = InOpenZoom(*object);
        // For objects A (outside), B (in the zoom) and C (outside) the backward walk adds C,
        // clears it at B and adds B, then skips A, leaving B alone. The flag makes the clearing
        // happen once, so further zoom objects add up.
        if (inZoom && !onlyZoom) {
            // The open zoom's objects take precedence.
            m_glimmerCandidates.clear();
            onlyZoom = true;
        }
        if (onlyZoom && !inZoom)
            continue;
        if (object->CanGlimmer())
            m_glimmerCandidates.push_back(object);
    }
}

void CHintSystem::PlayGlimmer(const std::shared_ptr<CGameObject>& object) {
    if (!object)
        return;
    // The copy is placed beside the object, under the same parent, so it shares that parent's
    // place in the scene; a parentless object falls back to the helper.
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(object->GetParent());
    if (!parent)
        parent = GetTempObjectsParent();
    PlayHintScenarioInPlace(m_glimmeringScenario.lock(), object, parent);
}

// --- scene object: the queue --------------------------------------------------------------------------------

bool CHintSystem::IsAnimating(float& remaining) { return !m_pending.empty(); }

void CHintSystem::FinishAnimations() {
    if (!m_pending.empty())
        UpdatePendingScenarios(std::numeric_limits<float>::max());
}

} // namespace Orvex
