/*
 * Runs the inventory of a hidden object scene: it starts, pauses and finishes rounds, takes in
 * found items, animates its opening and closing, and punishes runs of wrong taps. Work that
 * depends on the two inventory flags goes to strategy objects for size, type and effects, which
 * live until the object is detached. Input handlers only note the latest tap; Update then judges
 * it, advances the punishment and clears it. A find passes from ItemFound through an optional
 * flight to the item's arrival, and the end of the inventory effects counts it and may finish the
 * round.
 */
#include "game/hiddenobject/HOInventory.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "effects/IParticleEffect2D.h"
#include "game/hiddenobject/HOEffects.h"
#include "game/hiddenobject/HOFrogEffects.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/hiddenobject/HOItemFindLogic.h"
#include "game/hiddenobject/HOMechanics.h"
#include "game/hiddenobject/HOStdEffects.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InvOpenBehavior.h"
#include "game/inventory/ItemFlight.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/ActiveElement.h"
#include "game/project/Console.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectSettings.h"
#include "game/project/ProfileManager.h"
#include "game/zoom/BackSwitcher.h"
#include "gui/widgets/Label.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/IMinigame.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

namespace HOInventoryFile {
namespace {

// Both the registered name of the object list and the key CollectOpenBehaviours reads it with, so
// the two uses have to share this text.
constexpr const char* kOpenBehaviorList = "Open Behavior";
// The click count and click time names serve both difficulty groups and are matched again, without
// a group, in FindExtraProperty. Changing the text would stop older stored values from being
// recognised.
constexpr const char* kClickCount = "Click count to punish";
constexpr const char* kClickTime = "Click time to punish";
constexpr const char* kAdvanced = "Advanced mode";
constexpr const char* kExpert = "Expert mode";
constexpr const char* kOnGameFinished = "On HO Game Finished";
constexpr const char* kOnGameStart = "On HO Game Start";
constexpr const char* kOnGamePaused = "On HO Game Paused";
constexpr const char* kEffectsFinished = "InventoryEffectsOnItemFoundFinished";
constexpr const char* kFlightEnd = "PerformOnFinishedFlightToInventory";
// The label handlers are registered under these names, and ConnectLabelHover connects to them by
// name; a hover reaches the inventory only while both sides agree.
constexpr const char* kLabelEnter = "OnHoItemLabelMouseEnter";
constexpr const char* kLabelLeave = "OnHoItemLabelMouseLeave";
// Registered one by one for an editor hierarchy. StartRound, ItemFound and FinishRound ask for
// their sounds with literals of their own, so a renamed sound has to change in both places.
constexpr const char* const kMechanicsSounds[] = {"HO_Enter", "HO_Finding", "HO_Erasing", "HO_Finishing"};
// Gesture kind of a tap, for the input manager's listeners.
constexpr int32_t kTapGesture = 0;
// The cursor layer of the punishment and its cursor type ("HO Punish").
constexpr int32_t kPunishCursorLayer = 2;
constexpr int32_t kPunishCursorType = 22;
// Engine key codes of the developer find-all: F1, else Space.
constexpr int32_t kFindAllKey = 82;
constexpr int32_t kFindAllSecondKey = 18;
// The logical scene height; its width is the project's.
constexpr float kLogicalSceneHeight = 768.0f;
constexpr float kDefaultSceneWidth = 1024.0f;

// Outside a project the scene is as wide as the configured screen (1280 with
// "WIDESCREEN", else 1024); 1024 without a configuration.
float ConfiguredSceneWidth() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr;
    return config ? static_cast<float>(config->GetBaseWidth()) : kDefaultSceneWidth;
}

const SObjectListHook kOpenBehaviorHook{"CInvOpenBehavior"};

constexpr const char* kParticleEffectClass = "CParticleEffect2D";

// The target class of the three particle-effect references: the particle
// effect lies in a later layer, so its registered class is found by name
// when the inventory's class is completed.
std::shared_ptr<CTypeInfo> ParticleEffectClass() {
    CRTTISystem* registry = CRTTISystem::Get();
    return registry ? registry->FindClass(kParticleEffectClass) : nullptr;
}

// Handles to the two expert fields, filled through Ref during class registration and read by
// FindExtraProperty.
FieldRef s_expertClickCount;
FieldRef s_expertClickTime;

} // namespace
} // namespace HOInventoryFile

// Binds members to the names that stored data and calls by name rely on. A C++ member can be
// renamed freely, but a changed string here must also change wherever it is compared, as
// OnPropertyChanged does with the spacing names.
ORVEX_REGISTER_CLASS(CHOInventory, 0) {
    namespace F = HOInventoryFile;
    using C = CHOInventory;
    b.Field("Mini Inventory", &C::m_miniInventory);
    b.Field("Frog Inventory", &C::m_frogInventory);
    b.Field("Particles generated on hitmap", &C::m_particlesOnHitmap);
    b.Field("Item found scenario", &C::m_itemFoundScenario)
        .Desc("Scenario to be played after a HO item is found. The first track should animate the Position property "
              "of a HO item placeholder. In the placeholder object, the 'Editor only' flag must be set.");
    b.Field("Inv Item found scenario", &C::m_invItemFoundScenario)
        .Desc("Scenario to be played on the HOInventory after a HO item is found. The first track should animate the "
              "Position property.");
    b.Field("Frog element completed scenario", &C::m_frogCompletedScenario)
        .Desc("Scenario to be played on a FROG element after completion. The first track should animate the Position "
              "property.");
    b.Field("Frog item fly scenario on frog completed", &C::m_frogItemFlyScenario)
        .Desc("Flight scenario of FROG items to the FROG element after completion. The first track should animate the "
              "Position property.");
    b.Field("Max label columns count", &C::m_maxLabelColumns).Desc("Maximum number of columns in the HO inventory.");
    b.Field("Center horizontal labels", &C::m_centerLabels).Desc("Labels in inventory will be centered.");
    b.Field("Item name spacing", &C::m_itemNameSpacing).Desc("Minimum margin between columns in the HO inventory.");
    b.Field("Min line spacing", &C::m_minLineSpacing).Desc("Minimum line spacing between labels in the HO inventory.");
    b.Field("Max line spacing", &C::m_maxLineSpacing).Desc("Maximum line spacing between labels in the HO inventory.");
    b.Field("Speed of Ho Item", &C::m_itemSpeed).Desc("Animation speed of flying HO item.");
    b.Field("Font", &C::m_font).Desc("Font used to display labels in HO inventory.");
    b.Field("Not found items color", &C::m_notFoundColor)
        .Desc("The color used to display names of items which have not been found yet.");
    b.Field("Change found item label color", &C::m_changeFoundColor)
        .Desc("Select this flag to change font color after an item is found.");
    b.Field("Found items color", &C::m_foundColor)
        .Desc("The color used to display names of items which have already been found.");
    b.Add(MakeReferenceField("", "Flying item particle", b.OffsetOf(&C::m_flyingItemParticle), &F::ParticleEffectClass))
        .Desc("The Particle FX to follow the item after an item is found.");
    b.Add(MakeReferenceField("", "Inv Item found FX", b.OffsetOf(&C::m_invItemFoundFx), &F::ParticleEffectClass))
        .Desc("The Particle FX to be played in the inventory after an item is found.");
    b.Field("Labels area", &C::m_labelsArea).Desc("Select a container for the HO item name labels.");
    b.Field("Item Deactivated label scenario", &C::m_itemDeactivatedScenario)
        .Desc("Scenario playen on the label after an item is found.");
    b.Field("Image Hint Panel", &C::m_imageHintPanel)
        .Desc("A Panel object used as a container for the Image hint - Sonar. The sonar shows a silhouette of an "
              "item.");
    b.Field("Image Hint Show Time", &C::m_imageHintShowTime).Desc("Timeout for the Sonar hint.");
    b.Field("Image Hint Panel Size", &C::m_imageHintPanelSize).Desc("The size of the Sonar Panel.");
    b.Field("Image Hint Panel Color", &C::m_imageHintPanelColor).Desc("the color of the Sonar Panel.");
    b.Field("Image Hint Label Background", &C::m_imageHintLabelBackground)
        .Desc("The background displayed under the label of the item which is having its Image hint displayed.");
    b.Field(F::kAdvanced, F::kClickCount, &C::m_advancedClickCount);
    b.Field(F::kAdvanced, F::kClickTime, &C::m_advancedClickTime);
    b.Field(F::kExpert, F::kClickCount, &C::m_expertClickCount).Ref(F::s_expertClickCount);
    b.Field(F::kExpert, F::kClickTime, &C::m_expertClickTime).Ref(F::s_expertClickTime);
    b.Add(MakeReferenceField("", "Punishment FX", b.OffsetOf(&C::m_punishmentFx), &F::ParticleEffectClass));
    b.Field("Punishment Time", &C::m_punishmentTime);
    b.Field("Item fly to inventory", &C::m_itemFlyToInventory)
        .Desc("When selected, the HO item will move to the HO inventory.");
    b.Field("Item to inventory flight scenario", &C::m_itemToInventoryScenario)
        .Desc("Flight scenario of the found HO item to the HO inventory. The first track should animate the Position "
              "property.");
    b.Field("Use Curved HoItem Flight", &C::m_useCurvedFlight);
    b.Add(MakeObjectListEventField("", F::kOpenBehaviorList, F::kOpenBehaviorHook)).Flags(FIELDFLAG_EDITOR_0x20);
    b.Field("ShowVisualsOnHoItemFound", &C::m_showVisualsOnItemFound);
    // Each name is fired by a FireEventActions call with the same literal: the item and punishment
    // events from ItemFound, Punish and EndPunishment, the other three from StartRound, LeaveRound
    // and FinishRound.
    for (const char* event : {"OnHoItemFound", "OnHoPunish", "OnHoPunishEnd", "OnHoEnter", "OnHoLeave", "OnHoFinished"})
        b.Event("Events", event);
    b.Trigger<void()>(F::kOnGameFinished);
    b.Trigger<void()>(F::kOnGameStart);
    b.Trigger<void()>(F::kOnGamePaused);
    b.Method(F::kEffectsFinished, &C::InventoryEffectsOnItemFoundFinished);
    b.Method(F::kLabelEnter, &C::OnHoItemLabelMouseEnter);
    b.Method(F::kLabelLeave, &C::OnHoItemLabelMouseLeave);
}

CHOInventory::CHOInventory() = default;

CHOInventory::~CHOInventory() = default;

// --- look-ups ----------------------------------------------------------------------------------------------

std::shared_ptr<CHierarchyObject2D> CHOInventory::ResolveParticle(const reference_ptr<CParticleEffect2D>& reference) {
    // The class is checked by its registered name before the cast, so a reference to an object of
    // another class gives null just as an empty one does.
    std::shared_ptr<IHierarchyObject> effect = ResolveObject(reference);
    if (!IsOfClassNamed(effect.get(), HOInventoryFile::kParticleEffectClass))
        return nullptr;
    return std::dynamic_pointer_cast<CHierarchyObject2D>(effect);
}

// Gives null when the active inventory is of another class, because the cast is a checked one.
std::shared_ptr<CHOInventory> CHOInventory::GetActive() {
    return std::dynamic_pointer_cast<CHOInventory>(IHOInventory::GetActive());
}

std::shared_ptr<CHOInventory> CHOInventory::FindHOInventory(bool mini, bool frog) {
    return std::dynamic_pointer_cast<CHOInventory>(IHOInventory::Find(mini, frog));
}

// Returns an owning pointer. Methods that run triggers or event actions keep it in a local, so
// that this object outlives the call even if a script releases it.
std::shared_ptr<CHOInventory> CHOInventory::GetSelfInventory() const {
    return std::static_pointer_cast<CHOInventory>(GetSelfObject());
}

// --- queries -----------------------------------------------------------------------------------------------

std::shared_ptr<IHOInstance> CHOInventory::GetCurrentInstance() const { return m_currentRound.lock(); }

// Activity is decided by the size mechanics, so the inventory counts as inactive before the
// strategies are created and after DetachFromHierarchy has dropped them.
bool CHOInventory::IsActive() const { return m_sizeMechanics && m_sizeMechanics->IsActive(); }

std::shared_ptr<CHOItemBase> CHOInventory::FindRandomItem() {
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    if (!IsActive() || !round)
        return nullptr;
    return round->FindRandomItem();
}

// Hovering a label is only useful with an image hint panel to show the item in, and it is turned
// off while the round's minigame is active.
bool CHOInventory::CanHoverLabels() const {
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    return m_imageHintPanel.lock() && round && !round->IsMinigameActive();
}

SHOLabelSettings CHOInventory::GetLabelSettings() const {
    SHOLabelSettings settings;
    settings.changeFoundColor = m_changeFoundColor;
    settings.font = m_font;
    settings.notFoundColor = m_notFoundColor;
    settings.foundColor = m_foundColor;
    return settings;
}

std::shared_ptr<CHierarchyObject2D> CHOInventory::GetLabelsContainer() const {
    // Without a labels area the labels go into the inventory object itself; the width and height
    // getters below fall back in the same way, so container and size stay matched.
    if (std::shared_ptr<CHierarchyObject2D> area = m_labelsArea.lock())
        return area;
    return std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject());
}

float CHOInventory::GetLabelsAreaWidth() const {
    std::shared_ptr<CHierarchyObject2D> area = m_labelsArea.lock();
    return area ? area->GetWidth() : GetWidth();
}

float CHOInventory::GetLabelsAreaHeight() const {
    std::shared_ptr<CHierarchyObject2D> area = m_labelsArea.lock();
    return area ? area->GetHeight() : GetHeight();
}

void CHOInventory::Report(int32_t action, int32_t result, int32_t subject,
                          const std::shared_ptr<IHierarchyObject>& target) {
    PostProjectEventTo(action, result, subject, target, -1.0f);
}

// --- rounds ------------------------------------------------------------------------------------------------

bool CHOInventory::StartRound(const std::shared_ptr<CHOInstance>& round) {
    // Scripts run below may let the inventory go.
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    // A round still playing is paused and released first, so that the inventory serves one round
    // at a time.
    if (std::shared_ptr<CHOInstance> playing = GetCurrentRound()) {
        playing->Pause();
        m_currentRound.reset();
    }
    Show();
    // The size mechanics hear of the start before m_currentRound is set, so they cannot reach the
    // new round through the inventory at this point.
    if (m_sizeMechanics)
        m_sizeMechanics->OnRoundStart();
    m_currentRound = round;
    // Emptied even for a null round, so no items of the previous round stay listed.
    m_listedItems.clear();
    if (m_findLogic && round)
        m_findLogic->BuildRoundList(round, m_listedItems);
    const bool firstTime = round && round->IsFirstTimeStarted();
    // Walks a copy of the list, so that a change to m_listedItems caused by enabling an item
    // cannot invalidate the loop. Items that have expired are skipped.
    for (const std::weak_ptr<CHOItemBase>& weak : std::vector<std::weak_ptr<CHOItemBase>>(m_listedItems))
        if (std::shared_ptr<CHOItemBase> item = weak.lock())
            item->EnableForRound(firstTime);
    // The labels are built only after the items are enabled, so they reflect the state the items
    // have in this round.
    if (m_effects)
        m_effects->UpdateItemList(m_listedItems, nullptr, GetLabelSettings(), std::string());
    FireTrigger(HOInventoryFile::kOnGameStart);
    FireEventActions("OnHoEnter");
    if (std::shared_ptr<CPanel> hint = m_imageHintPanel.lock())
        hint->Hide();
    // Drops misses counted before the round, so the player starts it with a clean count and normal
    // input.
    EndPunishment();
    // A null round still shows the inventory and fires the start triggers, but no project events
    // are reported for it.
    if (round) {
        Report(GAME_EVENT_ENTER, GAME_RESULT_NONE, GAME_SUBJECT_HIDDEN_OBJECT, round);
        Report(GAME_EVENT_START, GAME_RESULT_NONE, GAME_SUBJECT_HIDDEN_OBJECT, round);
        // An active minigame is reported as entered and started in addition to the hidden object
        // round, after it.
        if (round->IsMinigameActive()) {
            auto game = std::dynamic_pointer_cast<IHierarchyObject>(round->GetMinigame());
            Report(GAME_EVENT_ENTER, GAME_RESULT_NONE, GAME_SUBJECT_MINIGAME, game);
            Report(GAME_EVENT_START, GAME_RESULT_NONE, GAME_SUBJECT_MINIGAME, game);
        }
    }
    PlayMechanicsSound("HO_Enter");
    return true;
}

void CHOInventory::LeaveRound() {
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    // The round is left unfinished: it is reported as cancelled, and the pause trigger fires
    // instead of the finish trigger. The local pointer keeps the round alive through the calls
    // below.
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    Report(GAME_EVENT_FINISH, GAME_RESULT_CANCEL, GAME_SUBJECT_HIDDEN_OBJECT, round);
    Report(GAME_EVENT_LEAVE, GAME_RESULT_NONE, GAME_SUBJECT_HIDDEN_OBJECT, round);
    if (m_sizeMechanics)
        m_sizeMechanics->OnRoundPause();
    if (m_typeMechanics)
        m_typeMechanics->OnRoundEnd();
    FireTrigger(HOInventoryFile::kOnGamePaused);
    FireEventActions("OnHoLeave");
    Hide();
    // Cleared last, so that the mechanics, triggers and event actions above can still ask the
    // inventory for the round being left.
    m_currentRound.reset();
}

void CHOInventory::FinishRound(bool skipped) {
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    // Reached from InventoryEffectsOnItemFoundFinished with skipped false; a true value only
    // changes the reported result to a skip. Unlike LeaveRound, it finishes the round object and
    // does not hide the inventory itself.
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    Report(GAME_EVENT_FINISH, skipped ? GAME_RESULT_SKIP : GAME_RESULT_NONE, GAME_SUBJECT_HIDDEN_OBJECT, round);
    Report(GAME_EVENT_LEAVE, GAME_RESULT_NONE, GAME_SUBJECT_HIDDEN_OBJECT, round);
    if (round)
        round->Finish();
    FireTrigger(HOInventoryFile::kOnGameFinished);
    FireEventActions("OnHoFinished");
    if (m_typeMechanics)
        m_typeMechanics->OnRoundEnd();
    if (m_sizeMechanics)
        m_sizeMechanics->OnRoundFinish();
    // Released after both mechanics have handled the end. The effects get the listed items as an
    // argument below, and that list stays filled until the next StartRound.
    m_currentRound.reset();
    PlayMechanicsSound("HO_Finishing");
    if (m_effects)
        m_effects->OnRoundFinished(m_listedItems);
}

bool CHOInventory::WouldAcceptFind(const std::shared_ptr<CHOItemBase>& item) const {
    // A find is refused during a punishment, without a started round, and for an item owned by
    // another round, so an item left over from elsewhere cannot count here.
    if (IsPunishing() || !item)
        return false;
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    return round && round->IsStarted() && item->GetOwner() == round;
}

void CHOInventory::ItemFound(const std::shared_ptr<CHOItemBase>& item) {
    // Past this check the item and the round are both non-null, which the lines below rely on.
    if (!WouldAcceptFind(item))
        return;
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    // No punishment can be running here, since WouldAcceptFind refused that case. The call
    // therefore only wipes the miss count: after two misses with a threshold of three, a find
    // brings the count back to 0 and three new misses are needed.
    EndPunishment();
    // A sound set on the round itself takes the place of the general finding sound.
    if (!round->GetFindingSound().empty())
        PlaySoundByName(round->GetFindingSound());
    else
        PlayMechanicsSound("HO_Finding");
    FireEventActions("OnHoItemFound");
    round->OnItemFindStarted();
    if (m_sizeMechanics)
        m_sizeMechanics->OnItemFound();
    // When the effects take the item over, they are given the name of the method to call at the
    // end of the flight. Otherwise that same method is called at once, so an item without visuals
    // still arrives.
    bool taken = false;
    if (m_showVisualsOnItemFound && m_effects)
        taken = m_effects->PlayFoundItemVisuals(item, item, HOInventoryFile::kFlightEnd, m_particlesOnHitmap);
    if (!taken)
        item->PerformOnFinishedFlightToInventory();
    // Uses the local round pointer, which stays valid even if an item that arrived at once has led
    // to the end of the round.
    Report(GAME_EVENT_MOVE, GAME_RESULT_GOOD, GAME_SUBJECT_ACTION, round);
}

void CHOInventory::OnItemReachedInventory(const std::shared_ptr<CHOItemBase>& item) {
    // An arrival after the inventory has become inactive is ignored, so late flights do not reach
    // the type mechanics.
    if (IsActive() && m_typeMechanics)
        m_typeMechanics->OnItemCollected(item);
}

void CHOInventory::ListItem(const std::shared_ptr<CHOItemBase>& item) {
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    // The labels are only refreshed for an item that can still be found in the running round: one
    // owned by it, not yet found and open to input.
    if (!round || !round->IsStarted() || !item || item->GetOwner() != round || item->IsItemFound() || item->IsNoInput())
        return;
    RefreshItemList();
}

void CHOInventory::RefreshItemList() {
    if (m_effects)
        m_effects->UpdateItemList(m_listedItems, nullptr, GetLabelSettings(), std::string());
}

void CHOInventory::InventoryEffectsOnItemFoundFinished() {
    // Registered by name so it can be called when the effects are done. With no current round
    // there is nothing left to count and the call does nothing.
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    if (!round)
        return;
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    // The item has to be counted before the test for all items below, or the last find would not
    // be seen as completing the round.
    round->OnItemCounted();
    // A loaded minigame can hold the round open after the last item. Without one, finding all
    // items is enough.
    bool mayEnd = true;
    if (round->IsMinigameLoaded())
        if (std::shared_ptr<IMinigame> game = round->GetMinigame())
            mayEnd = game->MayEndRound();
    if (round->AreAllItemsFound() && mayEnd)
        FinishRound(false);
}

void CHOInventory::FinishEffectsOnCloseUpHide() {
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    // Applies only to a mini inventory whose round still has items to find; once they are all
    // found, the running effects are left to reach their own end.
    if (m_miniInventory && IsActive() && round && !round->AreAllItemsFound() && m_effects)
        m_effects->FinishAllEffects();
}

// --- labels ------------------------------------------------------------------------------------------------

void CHOInventory::OnHoItemLabelMouseEnter(const SEventCallInfo& info) {
    if (CanHoverLabels() && m_effects)
        m_effects->OnLabelMouseEnter(info);
}

void CHOInventory::OnHoItemLabelMouseLeave(const SEventCallInfo&) {
    // Starts the countdown that keeps the hint up for m_imageHintShowTime after the pointer has
    // left. It is not tied to CanHoverLabels, so leaving also works if hovering was disabled in
    // the meantime.
    if (!m_effects)
        return;
    m_effects->SetHintTimer(m_imageHintShowTime);
    m_effects->ShowLabelBackground(false, nullptr);
}

void CHOInventory::ConnectLabelHover(const std::shared_ptr<CLabel>& label) {
    if (!label)
        return;
    // Old connections are removed first, so that connecting a label again does not add a second
    // handler. Any other handler under these two trigger names goes with them.
    label->RemoveTrigger("OnMouseEnter");
    label->RemoveTrigger("OnMouseLeave");
    label->ConnectTrigger("OnMouseEnter", GetSelfObject(), HOInventoryFile::kLabelEnter);
    label->ConnectTrigger("OnMouseLeave", GetSelfObject(), HOInventoryFile::kLabelLeave);
}

// --- opening and closing -----------------------------------------------------------------------------------

void CHOInventory::Open() {
    // When motions are being finished or the inventory is already fully open, a running animation
    // is stopped where it is. Otherwise this only sets the direction, and Update does the moving.
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if ((hierarchy && hierarchy->IsFinishingMotions()) || m_openProgress >= 1.0f) {
        m_openAnimating = false;
        return;
    }
    if (std::shared_ptr<CProject> project = GetProject(); project && project->QueryStateFlag())
        return;
    // A call while already opening changes nothing. During closing it turns the movement round
    // from the current progress: at 0.4 the panel goes back up from 0.4 and does not jump.
    if (!(m_openAnimating && m_openRate > 0.0f)) {
        m_openRate = m_openSpeed;
        m_openAnimating = true;
    }
}

void CHOInventory::Close() {
    // The mirror of Open, with 0 as the end value and a negative rate.
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if ((hierarchy && hierarchy->IsFinishingMotions()) || m_openProgress <= 0.0f) {
        m_openAnimating = false;
        return;
    }
    if (std::shared_ptr<CProject> project = GetProject(); project && project->QueryStateFlag())
        return;
    if (!(m_openAnimating && m_openRate < 0.0f)) {
        m_openRate = -m_openSpeed;
        m_openAnimating = true;
    }
}

void CHOInventory::ApplyOpenProgress() {
    auto self = std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject());
    // Iterates over a copy, so a behaviour that changes the list while being applied does not
    // break the loop.
    for (const std::shared_ptr<CInvOpenBehavior>& behaviour : std::vector(m_openBehaviours))
        behaviour->ApplyProgress(m_openProgress, self);
}

// Reads the active behaviours from the object list and derives one speed for them from the longest
// duration. With durations of 0.5 and 2, the speed is 1 / 2 = 0.5, so progress takes 2 units of
// time from 0 to 1 and the behaviours share that progress.
void CHOInventory::CollectOpenBehaviours() {
    m_openBehaviours.clear();
    float longest = 0.0f;
    for (const std::shared_ptr<IHierarchyObject>& object :
         CollectNamedObjects(*this, HOInventoryFile::kOpenBehaviorList)) {
        auto behaviour = std::dynamic_pointer_cast<CInvOpenBehavior>(object);
        if (!behaviour || !behaviour->IsActive())
            continue;
        m_openBehaviours.push_back(behaviour);
        longest = std::max(longest, behaviour->GetDuration());
    }
    // Without behaviours the speed and progress keep their former values, and nothing is applied.
    if (m_openBehaviours.empty())
        return;
    // Avoids a division by zero when none of the behaviours has a duration; the animation then
    // takes one unit of time.
    if (longest == 0.0f)
        longest = 1.0f;
    m_openSpeed = m_openRate = 1.0f / longest;
    // The inventory begins fully open, and the behaviours are brought to that state at once so
    // that what is shown agrees with m_openProgress.
    m_openProgress = 1.0f;
    ApplyOpenProgress();
}

// --- life cycle --------------------------------------------------------------------------------------------

void CHOInventory::CreateStrategies() {
    // The strategies get a weak pointer because the inventory owns them; a strong one would form a
    // cycle and keep both alive. Size and type are chosen independently, which allows four
    // combinations, while the effects follow the type.
    std::weak_ptr<CHOInventory> self = GetSelfInventory();
    if (m_miniInventory)
        m_sizeMechanics = std::make_shared<CHOMiniMechanics>(self);
    else
        m_sizeMechanics = std::make_shared<CHOFullscreenMechanics>(self);
    if (m_frogInventory) {
        m_typeMechanics = std::make_shared<CHOFrogMechanics>(self);
        m_effects = std::make_shared<CHOFrogEffects>(self);
    } else {
        m_typeMechanics = std::make_shared<CHOStandardMechanics>(self);
        m_effects = std::make_shared<CHOStdEffects>(self);
    }
}

void CHOInventory::OnCreatedInHierarchy(bool loadedFromFile) {
    CLogicObject::OnCreatedInHierarchy(loadedFromFile);
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    // Made for new and loaded objects alike, since it does not depend on the mini and frog flags.
    m_findLogic = std::make_shared<CHOItemFindLogic>(std::weak_ptr<IHOInventory>(self));
    IHOInventory::Register(self);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        for (const char* sound : HOInventoryFile::kMechanicsSounds)
            RegisterMechanicsSound(sound);
    // For an object coming from a file the choice waits for OnLoaded, when the stored mini and
    // frog flags can be relied on.
    if (!loadedFromFile)
        CreateStrategies();
}

void CHOInventory::OnLoaded() {
    CLogicObject::OnLoaded();
    // Picks the strategies from the loaded flags, then reads the behaviours, which sets the
    // opening speed and progress.
    CreateStrategies();
    CollectOpenBehaviours();
}

void CHOInventory::OnEnter() {
    CLogicObject::OnEnter();
    // Clears counters that may be left from an earlier stay and arms the Extras exit anew, so it
    // can happen once per entry. The tap listener added here is removed in OnLeave.
    EndPunishment();
    m_extrasExitPending = true;
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->AddListener(GetSelfObject(), {HOInventoryFile::kTapGesture});
}

void CHOInventory::OnLeave() {
    CLogicObject::OnLeave();
    // Lifts the input block and punishment cursor, which would otherwise remain in effect outside
    // this scene.
    EndPunishment();
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->RemoveListener(GetSelfObject());
}

void CHOInventory::DetachFromHierarchy() {
    CLogicObject::DetachFromHierarchy();
    // From here on the strategy pointers are null; the methods that use them test for that, so
    // late calls find an inactive inventory.
    m_findLogic.reset();
    m_effects.reset();
    m_sizeMechanics.reset();
    m_typeMechanics.reset();
    m_openBehaviours.clear();
}

void CHOInventory::Update(float timeStep) {
    CLogicObject::Update(timeStep);
    // Scripts run below may let the inventory go.
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    CheckDeveloperKeys();
    // ClassifyTap reports project events, so it runs only when a tap is pending and at most once
    // per update.
    const bool miss = m_tapPending && ClassifyTap();
    // The punishment is advanced before the feedback is shown, so a miss that sets it off is
    // already seen as punished by ShowTapFeedback and does not get the miss indicator.
    UpdatePunishment(timeStep, miss);
    ShowTapFeedback(miss);
    if (m_openAnimating) {
        // A long step may overshoot, so the end is tested before clamping. From 0.9 with a rate of
        // 2 and a step of 0.1, progress becomes 1.1, the animation stops, and the value applied is
        // exactly 1.
        m_openProgress += m_openRate * timeStep;
        if ((m_openRate > 0.0f && m_openProgress >= 1.0f) || (m_openRate < 0.0f && m_openProgress <= 0.0f))
            m_openAnimating = false;
        m_openProgress = std::clamp(m_openProgress, 0.0f, 1.0f);
        ApplyOpenProgress();
    }
    if (m_effects)
        m_effects->Update(timeStep);
    if (m_sizeMechanics)
        m_sizeMechanics->Update(timeStep);
    // Forgotten only at the end, because the punishment and the feedback above still read the tap.
    // Clearing it also keeps one tap from being judged again in the next update.
    m_tapPending = false;
    m_tapIsGesture = false;
    m_tappedWidget.reset();
}

void CHOInventory::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CLogicObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    // Sets another spacing through its property when it differs.
    auto setThrough = [this](const char* other, float value, float current) {
        if (value == current)
            return;
        if (std::shared_ptr<IProperty> handle = FindProperty(other, std::string()))
            handle->SetFloat(value);
    };
    // Keeps the minimum at or below the maximum, with the edited value winning. Raising the
    // minimum to 0.8 while the maximum is 0.5 sets the maximum to 0.8; lowering the maximum to 0.3
    // under a minimum of 0.6 sets the minimum to 0.3. If that second change is notified too, the
    // values already agree and the chain ends.
    if (name == "Min line spacing") {
        m_minLineSpacing = std::clamp(m_minLineSpacing, 0.0f, 1.0f);
        setThrough("Max line spacing", std::max(m_minLineSpacing, m_maxLineSpacing), m_maxLineSpacing);
    } else if (name == "Max line spacing") {
        m_maxLineSpacing = std::clamp(m_maxLineSpacing, 0.0f, 1.0f);
        setThrough("Min line spacing", std::min(m_minLineSpacing, m_maxLineSpacing), m_minLineSpacing);
    } else if (name == "Item name spacing") {
        m_itemNameSpacing = std::clamp(m_itemNameSpacing, 0.0f, 1.0f);
    }
}

void CHOInventory::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CLogicObject::CollectFontTexts(texts);
    // Lists the digits, the slash and the hyphen for the label font, whether or not an item name
    // contains them.
    texts.emplace_back(m_font, "0123456789/-");
}

// Maps the two ungrouped click settings to the expert fields, so old values load there while the
// advanced ones keep their own. Other names, and names with a group, go to the base class.
std::shared_ptr<CClassField> CHOInventory::FindExtraProperty(const std::string& name, const std::string& group,
                                                             bool& flag) {
    // Stored before the punishment settings had their difficulty groups.
    if (group.empty() && name == HOInventoryFile::kClickCount)
        return HOInventoryFile::s_expertClickCount.lock();
    if (group.empty() && name == HOInventoryFile::kClickTime)
        return HOInventoryFile::s_expertClickTime.lock();
    return CLogicObject::FindExtraProperty(name, group, flag);
}

// --- miss-click punishment ---------------------------------------------------------------------------------

void CHOInventory::GetPunishLimits(int32_t& threshold, float& window) const {
    // The advanced limits are the default, used also without an active profile; only difficulties
    // 2 and 3 switch to the expert pair. Difficulty 0 is not handled here but in UpdatePunishment,
    // which ends the punishment before the limits matter.
    threshold = m_advancedClickCount;
    window = m_advancedClickTime;
    std::shared_ptr<CProfileManager> manager = GetProfileManager();
    std::shared_ptr<IProfile> profile = manager ? manager->GetActiveProfile() : nullptr;
    if (profile && (profile->GetDifficulty() == 2 || profile->GetDifficulty() == 3)) {
        threshold = m_expertClickCount;
        window = m_expertClickTime;
    }
    // A threshold below one would count the idle inventory as punishing and
    // refuse every find of the round.
    threshold = std::max(threshold, 1);
}

// True once the misses reach the threshold or while punishment time is left. With a threshold of 3
// and 3 misses it remains true even when the time has run out, until EndPunishment resets the
// count.
bool CHOInventory::IsPunishing() const {
    int32_t threshold = 0;
    float window = 0.0f;
    GetPunishLimits(threshold, window);
    return m_clickCount >= threshold || m_punishTimeLeft > 0.0f;
}

void CHOInventory::NoteTap(const std::shared_ptr<CWidget>& widget, const vec2& point) {
    vec2 scaled = point;
    // Converts the point with the scene's resolution ratio, so it can be compared with the logical
    // scene size: x = 1600 with a ratio of 0.5 becomes 800.
    if (std::shared_ptr<CBaseScene2D> scene = GetScene2D()) {
        const vec2 ratio = scene->GetResolutionRatio();
        scaled = vec2{point.x * ratio.x, point.y * ratio.y};
    }
    if (widget) {
        std::shared_ptr<CProject> project = GetProject();
        const float width =
            project ? static_cast<float>(project->GetLogicalSceneWidth()) : HOInventoryFile::ConfiguredSceneWidth();
        // A tap beyond the scene, such as x = 1100 in a scene 1024 wide, loses its widget.
        // ClassifyTap then finds nothing to judge, so it is not a miss. The borders themselves
        // count as inside.
        const bool inside = scaled.x >= 0.0f && scaled.y >= 0.0f && scaled.x <= width &&
                            scaled.y <= HOInventoryFile::kLogicalSceneHeight;
        if (inside)
            m_tappedWidget = widget;
        else
            m_tappedWidget.reset();
    }
    m_tapPoint = scaled;
    m_tapPending = true;
    m_tapIsGesture = false;
}

void CHOInventory::NoteGestureTap(const std::shared_ptr<CWidget>& widget, const vec2& point) {
    // Notes the tap as a gesture, which ShowTapFeedback requires before it shows an indicator. If
    // several taps come before the next Update, the last point and kind noted are the ones used.
    m_tappedWidget = widget;
    m_tapIsGesture = true;
    m_tapPoint = point;
    m_tapPending = true;
}

void CHOInventory::OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) {
    CLogicObject::OnInputTap(widget, position);
    NoteTap(widget, position);
}

void CHOInventory::OnInputClick(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                                uint32_t modifiers) {
    CLogicObject::OnInputClick(widget, position, button, modifiers);
    // Other mouse buttons are ignored, so they can neither count as misses nor lead to a
    // punishment.
    if (button == KEY_MOUSE_LEFT)
        NoteTap(widget, position);
}

void CHOInventory::OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    CLogicObject::OnInputGesture(widget, gesture);
    if (gesture.kind == HOInventoryFile::kTapGesture)
        NoteGestureTap(widget, gesture.position);
}

void CHOInventory::CheckDeveloperKeys() {
    // The keys work only with a cheat profile and a hidden console, so that typing into the
    // console does not set off the find-all.
    if (!IsCheatProfileActive())
        return;
    if (std::shared_ptr<CConsole> console = CConsole::GetInstance(); console && console->IsVisible())
        return;
    ILorq* root = GetEngineInterface();
    auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    if (input &&
        (input->WasReleased(HOInventoryFile::kFindAllKey) || input->WasReleased(HOInventoryFile::kFindAllSecondKey)))
        DeveloperFindAll();
}

// Returns true for a miss. A tap is judged only if its widget still exists and lies in the scene
// of the current round; taps on other parts of the interface are neither hits nor misses.
bool CHOInventory::ClassifyTap() {
    std::shared_ptr<CWidget> widget = m_tappedWidget.lock();
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    std::shared_ptr<CHierarchyObject> sceneRoot = round ? round->GetSceneRoot() : nullptr;
    if (!widget || !sceneRoot)
        return false;
    bool inside = false;
    // Climbs from the widget through its parents until the scene root is met. The root itself
    // counts as inside, so a tap on the bare scene can be a miss.
    for (std::shared_ptr<IHierarchyObject> at = widget; at && !inside; at = at->GetParent())
        inside = at == sceneRoot;
    if (!inside)
        return false;
    const bool item = SceneCast<CHOItemBase>(widget) != nullptr;
    const bool element = !item && SceneCast<CActiveElement>(widget) != nullptr;
    // During a punishment even a tap on an item or active element is wrong, which makes
    // UpdatePunishment start the punishment time over.
    if (IsPunishing() || (!item && !element)) {
        Report(GAME_EVENT_MOVE, GAME_RESULT_WRONG, GAME_SUBJECT_ACTION, round);
        return true;
    }
    // An active element is a neutral move. A tap on an item is not reported here, since ItemFound
    // reports the good move itself.
    if (element)
        Report(GAME_EVENT_MOVE, GAME_RESULT_NONE, GAME_SUBJECT_ACTION, round);
    return false;
}

void CHOInventory::UpdatePunishment(float timeStep, bool miss) {
    // An inactive inventory, a set project state flag or a missing profile leaves count and timers
    // as they are, so they resume later from the same values.
    if (!IsActive())
        return;
    std::shared_ptr<CProject> project = GetProject();
    if (project && project->QueryStateFlag())
        return;
    std::shared_ptr<CProfileManager> manager = GetProfileManager();
    std::shared_ptr<IProfile> profile = manager ? manager->GetActiveProfile() : nullptr;
    if (!profile)
        return;
    // Difficulty 0 has no punishment, so one still running from another difficulty is ended.
    if (profile->GetDifficulty() == 0) {
        EndPunishment();
        return;
    }
    if (std::shared_ptr<CHOInstance> round = GetCurrentRound()) {
        std::shared_ptr<IMinigame> game = round->GetMinigame();
        // Wrong taps do not count while the minigame is outside its hidden object mode; misses
        // gathered before are dropped too.
        if (game && !game->IsInHoMode()) {
            m_punishTimeLeft = -1.0f;
            EndPunishment();
            return;
        }
    }
    int32_t threshold = 0;
    float window = 0.0f;
    GetPunishLimits(threshold, window);
    // Each miss renews the whole window, so only the gap between misses matters. With a threshold
    // of 3 and a window of 2, misses at 0, 1.5 and 3 lead to a punishment, though the first is
    // then 3 old.
    if (miss) {
        ++m_clickCount;
        m_clickWindowLeft = window;
    }
    float remaining = 0.0f;
    // Below the threshold the click window runs down; from the threshold on it is the punishment
    // time. A further miss during the punishment sets the full time again and repeats the
    // punishing actions.
    if (m_clickCount >= threshold) {
        if (miss) {
            m_punishTimeLeft = m_punishmentTime;
            Punish();
        }
        m_punishTimeLeft -= timeStep;
        remaining = m_punishTimeLeft;
    } else {
        m_clickWindowLeft -= timeStep;
        remaining = m_clickWindowLeft;
    }
    // Also true in each update with no misses counted, where the call puts the timers back to 0 so
    // they do not drift further below it. The end event is not fired then, because no punishment
    // is running.
    if (remaining <= 0.0f)
        EndPunishment();
}

void CHOInventory::Punish() {
    std::shared_ptr<CHOInventory> self = GetSelfInventory();
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetTypedCursor(HOInventoryFile::kPunishCursorLayer, HOInventoryFile::kPunishCursorType);
    FireEventActions("OnHoPunish");
    // An item held from the general inventory is dropped, so it cannot be used while the
    // punishment lasts.
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->DropSelectedItem();
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager()) {
        // Both classes are blocked under one category of their own, so EndPunishment can lift them
        // together without touching blocks made for other reasons.
        manager->GetFilter().AddBlockedClass("CGameObject", WIDGET_CATEGORY_HO_PUNISH);
        manager->GetFilter().AddBlockedClass("CHOItemBase", WIDGET_CATEGORY_HO_PUNISH);
    }
    // Plays a new instance at the point of the last tap, so repeated punishments do not share one
    // effect. No pointer to it is kept here, which is why the effect is told to delete itself.
    if (std::shared_ptr<CHierarchyObject2D> copy =
            InstantiateParticleEffect(ResolveParticle(m_punishmentFx), GetSelfObject())) {
        copy->SetWorldPosition(m_tapPoint);
        if (auto effect = std::dynamic_pointer_cast<IParticleEffect2D>(copy)) {
            effect->Play();
            effect->SetAutoDelete(true);
        }
    }
}

void CHOInventory::EndPunishment() {
    // Has to be tested before the counters below are reset, since they are what IsPunishing looks
    // at. The input block is lifted and the end event fired only if a punishment was on; the reset
    // and the cursor change happen on each call.
    if (IsPunishing()) {
        std::shared_ptr<CHOInventory> self = GetSelfInventory();
        if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
            manager->GetFilter().ClearEntry(WIDGET_CATEGORY_HO_PUNISH);
        FireEventActions("OnHoPunishEnd");
    }
    m_clickCount = 0;
    m_clickWindowLeft = 0.0f;
    m_punishTimeLeft = 0.0f;
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(HOInventoryFile::kPunishCursorLayer, std::string());
}

void CHOInventory::ShowTapFeedback(bool miss) {
    if (!IsActive())
        return;
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CProject_TapSettings> settings = project ? project->GetTapSettings() : nullptr;
    // The settings test also covers the project pointer: without a project there are no settings,
    // so it is not used below when null.
    if (!settings || !project->IsInHiddenObjectScene())
        return;
    // Both indicators need a gesture tap, so an update without one shows nothing. A miss during a
    // punishment, or with the miss indicator switched off, can still show the ordinary one if that
    // setting allows it.
    if (miss && m_tapIsGesture && !IsPunishing() && settings->m_missTapInHO)
        project->ShowTapIndicator("OnHOMissTap", m_tapPoint);
    else if (m_tapIsGesture && settings->m_tapInGame)
        project->ShowTapIndicator("OnTap", m_tapPoint);
}

void CHOInventory::DeveloperFindAll() {
    std::shared_ptr<CHOInstance> round = GetCurrentRound();
    // Checks the cheat profile itself, so a caller other than CheckDeveloperKeys is held to the
    // same condition.
    if (IsCheatProfileActive() && IsActive() && round)
        round->CheatFindAll();
}

// --- the Extras exit ---------------------------------------------------------------------------------------

bool CHOInventory::IsExtrasExitDue() const {
    if (!m_extrasExitPending)
        return false;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // Requires the hierarchy to be finishing its motions with the lowest bit of the reason set; a
    // reason of 3 passes, a reason of 2 does not.
    if (!hierarchy || !hierarchy->IsFinishingMotions() || (hierarchy->GetFinishReason() & 1) == 0)
        return false;
    std::shared_ptr<CProject> project = GetProject();
    return project && project->GetGameContentType() == kExtrasContentType;
}

// Also reports an animation while the Extras exit is due or the size mechanics are leaving, so
// that these count as unfinished motions. FinishAnimations completes them.
bool CHOInventory::IsAnimating(float& remaining) {
    if (IsExtrasExitDue() || (m_sizeMechanics && m_sizeMechanics->IsLeaving()))
        return true;
    return CLogicObject::IsAnimating(remaining);
}

void CHOInventory::FinishAnimations() {
    CLogicObject::FinishAnimations();
    // A finished round's moment ends with the motions: its way back is
    // taken now.
    if (m_sizeMechanics)
        m_sizeMechanics->LeaveNow();
    // Tested after LeaveNow, so the size mechanics take their way back even when no Extras exit is
    // due.
    if (!IsExtrasExitDue())
        return;
    // Cleared before the switch, so a nested call finds the exit no longer due and does not switch
    // twice. It is cleared even if no back switcher is found, and OnEnter sets it again.
    m_extrasExitPending = false;
    if (std::shared_ptr<CBackSwitcher> back = CHOFullscreenMechanics::FindBackSwitcher(*this))
        back->DoSwitchTarget();
}

} // namespace Orvex
