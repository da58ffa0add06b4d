/*
 * Runs one hidden-object round through a few flags that decide what the next call does: m_started,
 * m_launchOnEnter, m_callOnFinishedEvents and m_resetPending. TryAutoStart, OnEnter and
 * OnZoomOpened lead into StartHoGame, which either hands the round to the inventory or leaves a
 * request to start later; OnLeave and OnZoomClosed lead into Leave, which settles what is still
 * outstanding. LinkItems has to run before CollectItems is of use, because only items owned by
 * this round are returned. A hosted mini-game is not cached: queries look it up again under the
 * target node, so they follow its loading and removal.
 */
#include "game/hiddenobject/HOInstance.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/logic/GameQueries.h"
#include "game/objects/Comment.h"
#include "game/objects/HUD.h"
#include "game/project/IProject.h"
#include "game/project/ProjectCustomMap.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/IMinigame.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

namespace Orvex {

namespace HOInstanceFile {
const char* const kOnStarted = "On HO Instance Started";
const char* const kOnFinished = "On HO Instance Finished";
const char* const kOnPaused = "On HO Instance Paused";
const char* const kHintFontKey = "BlackBar";
const int32_t kExtrasContentType = 2;
} // namespace HOInstanceFile

ORVEX_REGISTER_CLASS(CHOInstance, 0) {
    namespace F = HOInstanceFile;
    using C = CHOInstance;
    b.Field("HO Scene Root", &C::m_sceneRoot);
    b.Field("HO Required Items count", &C::m_requiredItemsCount).Desc("Required HO items count in HO instance");
    b.Field("Order Number", &C::m_orderNumber)
        .Desc("The sequence of HO instances will be sorted by this property and activated in ascending order.");
    b.Field("Minigame hierarchy", &C::m_minigameHierarchy);
    b.Field("Minigame target node", &C::m_minigameTarget);
    b.Field("Ho Minigame", &C::m_hoMinigame);
    b.Field("Mini HO Instance", &C::m_miniInstance);
    b.Field("FROG Instance", &C::m_frogInstance);
    b.Field("Required item 1", &C::m_requiredItem1);
    b.Field("Required item 2", &C::m_requiredItem2);
    b.Field("Required item 3", &C::m_requiredItem3);
    b.Field("Hint text on switcher", &C::m_switcherHintText).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Extras Instance", &C::m_extrasInstance);
    b.Field("Built in location", &C::m_builtInLocation);
    b.Field("Ho game cursor", &C::m_gameCursor);
    b.Field("Show Ho Item effects on collect", &C::m_showItemEffectsOnCollect);
    b.Field("HO Finding Sound", &C::m_findingSound)
        .Flags(FIELDFLAG_FILE_NAME)
        .Desc("Overwrites standard mechanics sound of gathering HO items");
    // This field and the next four hold the round's progress. The running flag, the pending reset
    // and the finds in progress are not registered as fields.
    b.Field("LaunchOnEnter", &C::m_launchOnEnter).Desc("Launch on enter location");
    b.Field("FoundItems", &C::m_foundItems);
    b.Field("RealHoItemsToFound", &C::m_realItemsToFind);
    b.Field("CallOnFinishedEvents", &C::m_callOnFinishedEvents);
    b.Field("First Time Started", &C::m_firstTimeStarted);
    // These names must match the strings given to FireEventActions below.
    for (const char* event : {"OnStarted", "OnHOStart", "OnHOResume", "OnHOStop", "OnFinished"})
        b.Event("Events", event);
    b.ConditionList("", "Conditions");
    b.Trigger<void()>(F::kOnStarted);
    b.Trigger<void()>(F::kOnFinished);
    b.Trigger<void()>(F::kOnPaused);
    b.Method("StartHoGame", &C::StartHoGame);
    // StartHoGame connects the map's "OnLoad" to this method by its name, so the string here and
    // the one there must change together.
    b.Method("OnMinigameLoaded", &C::OnMinigameLoaded);
    b.Method("ShowMinigameInFront", &C::ShowMinigameInFront);
    b.Method("ShowSceneInFront", &C::ShowSceneInFront);
}

CHOInstance::CHOInstance() = default;

CHOInstance::~CHOInstance() = default;

// --- queries -----------------------------------------------------------------------------------------

std::shared_ptr<CHierarchyObject> CHOInstance::GetSceneRoot() const { return m_sceneRoot.lock(); }

// Without a project the content counts as not Extras, so ordinary rounds match and Extras rounds
// do not.
bool CHOInstance::MatchesGameContent() const {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    const bool extras = project && project->GetGameContentType() == HOInstanceFile::kExtrasContentType;
    return m_extrasInstance == extras;
}

// Both kinds must be equal, not merely allowed: an ordinary round refuses zoom and frog items,
// just as a frog round refuses ordinary ones.
bool CHOInstance::AcceptsItemKind(const std::shared_ptr<CHOItemBase>& item) const {
    return item && item->IsInZoomContent() == m_miniInstance && item->IsFrogItem() == m_frogInstance;
}

std::shared_ptr<IHOInventory> CHOInstance::GetInventory() const {
    // Every hidden-object scene may have an inventory of its own: the
    // round's scene's comes first.
    return IHOInventory::Find(m_miniInstance, m_frogInstance, GetHierarchy());
}

std::vector<std::shared_ptr<CHOItemBase>> CHOInstance::CollectItems() const {
    std::vector<std::shared_ptr<CHOItemBase>> items;
    std::shared_ptr<IHierarchyObject> root = GetSceneRoot();
    // A round without a usable scene root searches its whole hierarchy instead.
    if (!root)
        if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            root = hierarchy->GetRoot();
    if (!root)
        return items;
    std::shared_ptr<IHierarchyObjectCollection> found = root->CollectChildren(CHOItemBase::GetStaticTypeInfo());
    const int count = found ? found->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<CHOItemBase> item = SceneCast<CHOItemBase>(found->GetAt(i));
        // The search may cover items of other rounds sharing the same root, so ownership is
        // checked as well as kind. An item that LinkItems has not claimed is left out even when it
        // lies under the root.
        if (item && item->GetOwner().get() == this && AcceptsItemKind(item))
            items.push_back(std::move(item));
    }
    return items;
}

// Gives null when the target is gone, the class is unknown or nothing of it is found. Being a
// search by class name, it takes the first match if the subtree holds several.
std::shared_ptr<IHierarchyObject> CHOInstance::FindInTarget(const char* className) const {
    std::shared_ptr<CWidget> target = m_minigameTarget.lock();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<CClassTypeInfo> cls = root ? root->FindClassByName(className) : nullptr;
    if (!target || !cls)
        return nullptr;
    std::shared_ptr<IHierarchyObjectCollection> found = target->CollectChildren(cls);
    return found && found->GetCount() > 0 ? found->GetAt(0) : nullptr;
}

// Loaded means that the map reference and the target both resolve and the target has at least one
// child that is not marked. Finish relies on this check when it uses the target without testing
// it.
bool CHOInstance::IsMinigameLoaded() const {
    std::shared_ptr<CWidget> target = m_minigameTarget.lock();
    if (!m_minigameHierarchy.lock() || !target)
        return false;
    for (int i = 0; i < target->GetChildCount(); ++i)
        if (std::shared_ptr<IHierarchyObject> child = target->GetChild(i); child && !child->IsMarked())
            return true;
    return false;
}

std::shared_ptr<IMinigame> CHOInstance::GetMinigame() const {
    if (!IsMinigameLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<IMinigame>(FindInTarget("CBaseMinigame"));
}

// Leave and OnItemCounted report to the mini-game through this, so a game that is in HO mode hears
// of neither the leave nor the last find.
std::shared_ptr<IMinigame> CHOInstance::MinigameOutOfHoMode() const {
    std::shared_ptr<IMinigame> game = GetMinigame();
    return game && !game->IsInHoMode() ? game : nullptr;
}

bool CHOInstance::IsMinigameActive() const {
    std::shared_ptr<IMinigame> game = GetMinigame();
    return game && game->IsActive() && !game->IsInHoMode();
}

// Stricter than IsMinigameActive: the active game must also call itself an HO mini-game.
bool CHOInstance::IsMinigameRunning() const {
    std::shared_ptr<IMinigame> game = GetMinigame();
    return IsMinigameActive() && game && game->IsHoMinigame();
}

std::shared_ptr<CHoMinigameBase> CHOInstance::GetHoMinigame() const { return m_hoMinigame.lock(); }

bool CHOInstance::HasHoMinigame() const { return GetHoMinigame() != nullptr; }

bool CHOInstance::IsHoMinigameActive() const {
    std::shared_ptr<CHoMinigameBase> game = GetHoMinigame();
    return game && game->m_active;
}

bool CHOInstance::IsHoMinigameRevealed() const {
    std::shared_ptr<CHoMinigameBase> game = GetHoMinigame();
    return game && game->IsRevealed();
}

bool CHOInstance::CanStartNow() const {
    std::shared_ptr<IHOInventory> inventory = GetInventory();
    if (!inventory)
        return false;
    // A close-up round does not compare hierarchies; being the current one of its owner is enough.
    // The const_cast only lets this const query make that call.
    if (m_miniInstance)
        return const_cast<CHOInstance*>(this)->IsCurrentOfOwner();
    // The scenes of a game content are all loaded with it, so sharing a
    // hierarchy with the inventory is not enough: a round plays only while
    // its scene is the entered one, where the player is. Elsewhere the start
    // waits for the next enter.
    std::shared_ptr<IHierarchy> own = GetHierarchy();
    auto scene = std::dynamic_pointer_cast<CHierarchy>(own);
    return scene && scene->IsEntered() && own == inventory->GetInventoryHierarchy();
}

// --- starting ------------------------------------------------------------------------------------------

void CHOInstance::StartHoGame() {
    namespace F = HOInstanceFile;
    if (m_started || AreAllItemsFound())
        return;
    // The request is kept in m_launchOnEnter, which also makes TryAutoStart pass over this round
    // until OnEnter or OnZoomOpened has used it up.
    if (!CanStartNow()) {
        m_launchOnEnter = true;
        return;
    }
    // Scripts run below may let the round go.
    std::shared_ptr<CHOInstance> self = std::static_pointer_cast<CHOInstance>(GetSelfObject());
    // The inventory takes the round before any trigger or event action runs, so scripts reacting
    // to the start find it already handed over.
    if (std::shared_ptr<IHOInventory> inventory = GetInventory())
        inventory->StartRound(self);
    // The first start fires the started trigger and "OnHOStart"; later ones fire "OnHOResume" and
    // "OnStarted" without the trigger. Reset sets the flag again, so the next start after it
    // counts as a first one.
    if (m_firstTimeStarted) {
        FireTrigger(F::kOnStarted);
        FireEventActions("OnHOStart");
        m_firstTimeStarted = false;
        std::shared_ptr<CProject_CustomMap> map = m_minigameHierarchy.lock();
        std::shared_ptr<CWidget> target = m_minigameTarget.lock();
        if (map && !m_minigameLoadRequested && !IsMinigameLoaded()) {
            // Connected before Load, so that an "OnLoad" fired during the call itself still
            // reaches OnMinigameLoaded.
            map->ConnectTrigger("OnLoad", GetSelfObject(), "OnMinigameLoaded");
            map->Load(target, target ? target->GetHierarchy() : nullptr);
            m_minigameLoadRequested = true;
        }
    } else {
        FireEventActions("OnHOResume");
        FireEventActions("OnStarted");
    }
    // Set last: while the inventory call and the scripts above run, IsStarted still answers false.
    m_started = true;
    ApplyGameCursor(true);
}

// Polled for idle rounds, so the cheap flag checks come first and the conditions are evaluated
// only for a round that could really start.
void CHOInstance::TryAutoStart() {
    if (m_started || m_launchOnEnter || AreAllItemsFound() || !MatchesGameContent())
        return;
    if (!EvaluateConditions("Conditions", true))
        return;
    StartHoGame();
}

void CHOInstance::LaunchIfWaiting() {
    if (!m_launchOnEnter)
        return;
    StartHoGame();
    // Cleared after the call because StartHoGame may set it again when the round still cannot
    // start. With the flag down, TryAutoStart is free to try the round later.
    m_launchOnEnter = false;
}

void CHOInstance::OnEnter() {
    CLogicObject::OnEnter();
    // A mini round ignores entering the location and waits for OnZoomOpened, which in turn ignores
    // ordinary rounds.
    if (!m_miniInstance)
        LaunchIfWaiting();
}

void CHOInstance::OnZoomOpened() {
    CLogicObject::OnZoomOpened();
    if (m_miniInstance)
        LaunchIfWaiting();
}

// --- pausing and leaving ----------------------------------------------------------------------------------

void CHOInstance::Pause() {
    if (!m_started)
        return;
    if (std::shared_ptr<IHOInventory> inventory = GetInventory())
        inventory->LeaveRound();
    FireTrigger(HOInstanceFile::kOnPaused);
    FireEventActions("OnHOStop");
    // Cleared only after the trigger and actions, which therefore still see the round as started.
    // A Reset they ask for is put off until Leave.
    m_started = false;
    ApplyGameCursor(false);
}

// A round is either still running, and then waits for the next enter, or already finished, and
// then owes its finish events. Both branches clear what makes Reset postpone itself.
void CHOInstance::Leave() {
    if (std::shared_ptr<IMinigame> game = MinigameOutOfHoMode())
        game->OnRoundLeft();
    if (m_started) {
        Pause();
        m_launchOnEnter = true;
    } else if (m_callOnFinishedEvents) {
        FireFinishedEvents();
    }
    // Comes last, since Reset would only postpone itself again while the round runs or owes its
    // events. It also drops the m_launchOnEnter set just above, so a reset round does not wait for
    // the next enter.
    if (m_resetPending)
        Reset();
}

void CHOInstance::OnLeave() {
    CLogicObject::OnLeave();
    Leave();
}

void CHOInstance::OnZoomClosed() {
    CLogicObject::OnZoomClosed();
    Leave();
}

// --- counting and finishing -------------------------------------------------------------------------------

void CHOInstance::OnItemCounted() {
    --m_findsInProgress;
    ++m_foundItems;
    // While the real number is still kUnsetItemCount, the count cannot reach it, so a round whose
    // list was never built does not complete here.
    if (m_foundItems < m_realItemsToFind)
        return;
    if (std::shared_ptr<IMinigame> game = MinigameOutOfHoMode())
        game->OnRoundItemsFound();
    if (std::shared_ptr<CHoMinigameBase> hoGame = GetHoMinigame())
        hoGame->FinishForRound();
}

void CHOInstance::Finish() {
    // In a round not built into the location this flag keeps the finish events for Leave. It also
    // holds back a Reset until they have fired.
    m_callOnFinishedEvents = !m_builtInLocation;
    // The round ends without Pause, so neither the paused trigger nor "OnHOStop" fires.
    m_started = false;
    if (IsMinigameLoaded()) {
        std::shared_ptr<CWidget> target = m_minigameTarget.lock();
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
        // Counts down because removing a child shifts the ones after it; going upwards would skip
        // some.
        for (int i = target->GetChildCount() - 1; i >= 0; --i) {
            std::shared_ptr<IHierarchyObject> child = target->GetChild(i);
            // Children belonging to the round's own hierarchy are deleted through it; others are
            // only detached from the target.
            if (hierarchy && child && child->GetHierarchy() == GetHierarchy())
                hierarchy->DeleteObject(child);
            else
                target->RemoveChildAt(i);
        }
    }
    if (m_builtInLocation)
        FireFinishedEvents();
    ApplyGameCursor(false);
}

void CHOInstance::FireFinishedEvents() {
    FireTrigger(HOInstanceFile::kOnFinished);
    FireEventActions("OnFinished");
    // Cleared after the actions: when Leave fires the events, a Reset called from "OnFinished"
    // sees the flag still up, becomes pending and is carried out at the end of Leave. With "Built
    // in location" the flag is already down and such a Reset acts at once.
    m_callOnFinishedEvents = false;
    if (std::shared_ptr<CHUD> hud = CHUD::GetInstance())
        hud->Activate();
}

// --- reset ------------------------------------------------------------------------------------------------

void CHOInstance::Reset() {
    // Resetting a running round, or one that still owes its finish events, is only noted here;
    // Leave carries it out.
    if (m_started || m_callOnFinishedEvents) {
        m_resetPending = true;
        return;
    }
    m_firstTimeStarted = true;
    m_resetPending = false;
    m_foundItems = 0;
    m_findsInProgress = 0;
    m_launchOnEnter = false;
    m_started = false;
    m_callOnFinishedEvents = false;
    // Only items already owned by the round are reset; LinkItems claims the items again
    // afterwards.
    std::vector<std::shared_ptr<CHOItemBase>> items = CollectItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        (*it)->ResetForRound();
    LinkItems();
}

// A round of the other game content claims nothing. Required items are claimed through their
// references, so they need not be children of the round.
void CHOInstance::LinkItems() {
    if (!MatchesGameContent())
        return;
    std::shared_ptr<CHOInstance> self = std::static_pointer_cast<CHOInstance>(GetSelfObject());
    for (int i = 0; i < GetChildCount(); ++i)
        if (std::shared_ptr<CHOItemBase> item = SceneCast<CHOItemBase>(GetChild(i)))
            item->SetOwner(self);
    for (const reference_ptr<CHOItemBase>* required : {&m_requiredItem1, &m_requiredItem2, &m_requiredItem3})
        if (std::shared_ptr<CHOItemBase> item = required->lock())
            item->SetOwner(self);
}

// --- finding everything -----------------------------------------------------------------------------------

void CHOInstance::FindAll() {
    std::vector<std::shared_ptr<CHOItemBase>> items = CollectItems();
    // All items are activated before the first is picked, so no pick happens while a later item
    // still awaits activation.
    for (const std::shared_ptr<CHOItemBase>& item : items)
        item->Activate();
    for (const std::shared_ptr<CHOItemBase>& item : items)
        item->PickItem();
}

void CHOInstance::CheatFindAll() {
    if (IsCheatProfileActive())
        FindAll();
}

std::shared_ptr<CHOItemBase> CHOInstance::PickHintItem(bool activeOnly) const {
    std::vector<std::shared_ptr<CHOItemBase>> eligible;
    for (std::shared_ptr<CHOItemBase>& item : CollectItems())
        if (!item->IsItemFound() && (!activeOnly || item->IsItemActive()))
            eligible.push_back(std::move(item));
    // The empty case has to leave before the random index is drawn, as there would be no valid
    // element to return.
    if (eligible.empty())
        return nullptr;
    return eligible[OrvexRandIndex(eligible.size())];
}

// Picks among all unfound items, active or not, and returns the one it picked, or null when none
// is left.
std::shared_ptr<CHOItemBase> CHOInstance::FindRandomItem() {
    std::vector<std::shared_ptr<CHOItemBase>> left;
    for (std::shared_ptr<CHOItemBase>& item : CollectItems())
        if (!item->IsItemFound())
            left.push_back(std::move(item));
    if (left.empty())
        return nullptr;
    std::shared_ptr<CHOItemBase> item = left[OrvexRandIndex(left.size())];
    item->PickItem();
    return item;
}

// --- the mini-games ---------------------------------------------------------------------------------------

void CHOInstance::OnMinigameLoaded() {
    m_minigameJustLoaded = true;
    if (!IsMinigameLoaded())
        return;
    if (auto game = std::dynamic_pointer_cast<IMinigame>(FindInTarget("CBaseMinigame")))
        game->SetHoMode(true);
    // An HO mini-game that is already referenced and alive is kept; one from the loaded map is
    // adopted only when there is none.
    if (m_hoMinigame.IsNull() || !m_hoMinigame.lock())
        if (auto hoGame = SceneCast<CHoMinigameBase>(FindInTarget("CHoMinigameBase"))) {
            hoGame->SetUpForRound(std::static_pointer_cast<CHOInstance>(GetSelfObject()));
            m_hoMinigame = hoGame;
        }
}

void CHOInstance::Update(float timeStep) {
    CLogicObject::Update(timeStep);
    if (!m_minigameJustLoaded)
        return;
    // Lowered before the call, so one load leads to one Finish, made at the first update after it
    // rather than inside the load callback.
    m_minigameJustLoaded = false;
    if (auto game = std::dynamic_pointer_cast<IMinigame>(FindInTarget("CBaseMinigame")))
        game->Finish();
}

void CHOInstance::ShowMinigame(bool front) {
    if (!IsMinigameLoaded())
        return;
    auto game = std::dynamic_pointer_cast<IMinigame>(FindInTarget("CBaseMinigame"));
    if (!game)
        return;
    // Coming to the front starts an inactive game, while one already running only leaves HO mode
    // and keeps its progress. Going back sets HO mode without stopping the game.
    if (front) {
        if (!game->IsActive()) {
            game->Start();
            game->SetHoMode(false);
        } else if (game->IsInHoMode()) {
            game->SetHoMode(false);
        }
    } else {
        game->SetHoMode(true);
    }
    // Refreshed after the switch, so the inventory builds its list with the mini-game already in
    // its new mode.
    if (std::shared_ptr<IHOInventory> inventory = GetInventory())
        inventory->RefreshItemList();
}

// The result, as in the pause and resume below, tells whether an HO mini-game exists, not whether
// its state changed.
bool CHOInstance::StartHoMinigame() {
    std::shared_ptr<CHoMinigameBase> game = GetHoMinigame();
    if (!game)
        return false;
    game->Reveal();
    game->StartForRound();
    return true;
}

bool CHOInstance::PauseHoMinigame() {
    std::shared_ptr<CHoMinigameBase> game = GetHoMinigame();
    if (!game)
        return false;
    if (!game->m_paused && game->m_active && game->CanPause())
        game->m_paused = true;
    // Covered even when the game was inactive or refused to pause, so a covered game is not
    // necessarily a paused one.
    game->Cover();
    return true;
}

bool CHOInstance::ResumeHoMinigame() {
    std::shared_ptr<CHoMinigameBase> game = GetHoMinigame();
    if (!game)
        return false;
    // Revealed before the pause is lifted, and also when the game cannot resume.
    game->Reveal();
    if (game->m_paused && game->m_active && game->CanResume())
        game->m_paused = false;
    return true;
}

// --- cursor, tutorials, hooks -----------------------------------------------------------------------------

void CHOInstance::ApplyGameCursor(bool on) {
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(kCursorLayer, on ? m_gameCursor : std::string());
}

void CHOInstance::AllowItemsForTutorial() { AllowItemLabels(WIDGET_CATEGORY_TUTORIAL); }

// Lets the objects linked to the round's items through the input filter under the given category.
// Found items are included, and items without a linked object are skipped.
void CHOInstance::AllowItemLabels(int32_t category) {
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    if (!manager)
        return;
    for (const std::shared_ptr<CHOItemBase>& item : CollectItems())
        if (std::shared_ptr<CHierarchyObject> linked = item->GetLinkedObject())
            manager->GetFilter().AddAllowedObject(linked, category);
}

void CHOInstance::OnCreatedInHierarchy(bool loadedFromFile) {
    CLogicObject::OnCreatedInHierarchy(loadedFromFile);
    if (std::shared_ptr<CHOInstance> self = SceneCast<CHOInstance>(GetSelfObject()))
        IHOInstance::Register(self);
}

void CHOInstance::OnLoaded() {
    CLogicObject::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In an editor hierarchy items stay unclaimed, so CollectItems finds none through this step; a
    // round without a hierarchy is linked as in the game.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        LinkItems();
}

void CHOInstance::ApplyNewObjectDefaults() {
    // Compares the exact class name, so a derived class does not inherit this default.
    if (GetClassName() == "CHOInstance")
        SetNoInput(true);
}

bool CHOInstance::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                   const std::string& extra) {
    if (property == "Hint text on switcher") {
        // The key gets the edition's suffix for the content type; other properties are left to the
        // base class.
        fonts.push_back(HOInstanceFile::kHintFontKey + GetEditionSuffix(contentType));
        return true;
    }
    return CLogicObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CHOInstance::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CLogicObject::CollectFontTexts(texts);
    std::string font;
    // The hint text is listed only when a preset font was found to pair it with.
    if (CollectCommentPresetFonts(font))
        texts.emplace_back(font, m_switcherHintText);
}

} // namespace Orvex
