#include "game/hints/HintSystem.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/hints/HintRandom.h"
#include "game/hints/PAHintLogic.h"
#include "game/logic/GameQueries.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/inventory/Item.h"
#include "game/objects/GameMap.h"
#include "game/objects/GameMapLocation.h"
#include "game/objects/GameObject.h"
#include "game/objects/HighLight.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "gui/widgets/Widget.h"
#include "input/LowLevelInput.h"
#include "minigames/framework/IMinigame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

namespace HintSystemFile {
namespace {

std::weak_ptr<CHintSystem> g_current;

} // namespace
} // namespace HintSystemFile

ORVEX_REGISTER_CLASS(CHintSystem, 0) {
    using C = CHintSystem;
    b.Field("HO hint scenario", &C::m_hoHintScenario).Desc("Scenario played on HO objects to indicate a hint."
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
    b.Field("Floating Hint Effect Min Time", &C::m_floatingEffectMinTime)
        .Desc("Lower bound of flight animation time for flying hint effect.");
    b.Field("Comment show time", &C::m_commentShowTime)
        .Desc("The amount of time before the comment related to the hint is automatically hidden.");
    b.Field("Hint compass", &C::m_hintCompass).Desc("Compass pointing to hint target");
    b.Field("HintSystemEnabled", &C::m_enabled).Flags(FIELDFLAG_MARKED);
    b.Field("GlimmeringEnabled", &C::m_glimmeringEnabled).Flags(FIELDFLAG_MARKED);
    b.Method("ShowHint", &C::ShowHint);
    b.Method("ForceShowHint", &C::ForceShowHint);
    b.Method("Enable", &C::Enable);
    b.Method("Disable", &C::Disable);
    b.Method("LoadHintScenarioFinished", &C::LoadHintScenarioFinished);
    b.Event("Events", CHintSystem::kInvokedEvent);
    b.Trigger<void()>(CHintSystem::kInvokedEvent);
}

CHintSystem::CHintSystem() : m_logic(std::make_shared<CPAHintLogic>()) {}

CHintSystem::~CHintSystem() = default;

std::shared_ptr<CHintSystem> CHintSystem::GetInstance() { return HintSystemFile::g_current.lock(); }

void CHintSystem::Register() {
    if (auto self = std::dynamic_pointer_cast<CHintSystem>(GetSelfObject())) {
        HintSystemFile::g_current = self;
        IHintSystem::SetInstance(self);
    }
}

// --- requests ---------------------------------------------------------------------------------------------

void CHintSystem::ShowHint() {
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
    if (!RequestHint())
        return;
    PostProjectEvent(GAME_EVENT_USE, GAME_SUBJECT_HINT, -1.0f);
    PlayMechanicsSound(kInvokingSound);
    FireTrigger(kInvokedEvent);
    FireEventActions(kInvokedEvent);
}

bool CHintSystem::RequestHint() {
    if (!FindHintTargets(GetSearchRoot(), m_lastTargets, true, true))
        return false;
    PresentHint(m_lastTargets);
    const std::shared_ptr<SHintData> target = m_lastTargets.back();
    if (StartsRecharge(*target))
        BeginRechargeIfLong();
    if (m_hintCompass.lock())
        AimCompass(target);
    return true;
}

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
        if (auto minigame = std::dynamic_pointer_cast<IMinigame>(target.target))
            return minigame->CountsHint();
        return target.target && target.target->CountsHint();
    }
    default:
        return true;
    }
}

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
    targets.clear();
    return m_logic && m_logic->Search(root, present, targets, shuffle);
}

bool CHintSystem::HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) {
    if (!hierarchy || !m_logic)
        return false;
    // The engine may go during the search (a probed list cannot detach us,
    // but the pointer is held for the whole search anyway).
    std::shared_ptr<CPAHintLogic> logic = m_logic;
    HintList targets;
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
    SetHintRandomSeeded(true);
    OrvexSrand(static_cast<uint32_t>(GetHintRandomSeed()));
    const bool found = m_logic->Search(GetSearchRoot(), true, targets, true);
    SetHintRandomSeeded(false);
    return found;
}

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

void CHintSystem::PresentHint(const HintList& targets) {
    if (targets.empty())
        return;
    const SHintData& target = *targets.back();
    if (target.kind == HINT_KIND_OPEN_MAP && target.map) {
        target.map->PresentHint(*this);
        return;
    }
    if (std::shared_ptr<IHierarchyObject> object = MainObjectOf(target))
        PointAtTargets({object});
}

void CHintSystem::CollectNextActions(std::vector<SHintAction>& actions) {
    HintList targets;
    if (!FindHintTargetsHere(targets))
        return;
    for (const std::shared_ptr<SHintData>& target : targets) {
        SHintAction action;
        action.kind = target->kind;
        action.object = MainObjectOf(*target);
        if (target->kind == HINT_KIND_USE_ITEM)
            action.item = std::static_pointer_cast<CHierarchyObject>(target->item);
        actions.push_back(std::move(action));
    }
}

void CHintSystem::PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) {
    m_pointedTargets = targets;
    for (const auto& target : targets) {
        if (auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(target)) {
            CHighLight::SetHintPoint(object->GetWorldPosition());
            return;
        }
    }
}

// --- recharge ---------------------------------------------------------------------------------------------

float CHintSystem::GetRechargeTime() const {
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
    scenario->ScaleToDuration(time);
    scenario->Play();
    scenario->ConnectTriggerOnce("OnEnd", GetSelfObject(), "LoadHintScenarioFinished");
}

void CHintSystem::LoadHintScenarioFinished() {
    m_ownRechargeLeft = 0.0f;
    SetButtonInput(true);
}

void CHintSystem::SetButtonInput(bool accepts) {
    if (std::shared_ptr<CWidget> button = m_hintButton.lock())
        button->SetNoInput(!accepts);
}

bool CHintSystem::IsRecharging() const {
    if (m_ownRechargeLeft > 0.0f)
        return true;
    std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    return scenario && scenario->IsPlaying();
}

void CHintSystem::SetRechargeRunning(bool running) {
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
    SetRechargeRunning(shown);
}

// --- scene object -----------------------------------------------------------------------------------------

void CHintSystem::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (m_ownRechargeLeft > 0.0f && !m_ownRechargePaused) {
        m_ownRechargeLeft -= timeStep;
        if (m_ownRechargeLeft <= 0.0f)
            LoadHintScenarioFinished();
    }
    if (!m_enabled || !m_glimmeringEnabled)
        return;
    m_glimmeringTimer += timeStep;
    if (m_glimmeringTimer >= m_glimmeringDelta) {
        m_glimmeringTimer = 0.0f;
        Glimmer();
    }
}

void CHintSystem::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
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
    if (scenario)
        scenario->SetFinishGuard(true);
    if (!button || !button->IsNoInput() || !button->IsVisibleInHierarchy())
        return;
    // Saved during a recharge: it is completed at once.
    if (GetRechargeTime() >= kMinRechargeTime) {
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

void CHintSystem::DetachFromHierarchy() {
    m_lastTargets.clear();
    m_logic.reset();
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex
